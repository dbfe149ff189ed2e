# The shared set-up of the window's end-to-end tests, sourced by each:
# a virtual X display with a small window manager, a log, and waits for
# windows by name. A test calls, in this order:
#   x_session_start SECONDS ARTIFACT_DIR "$0" "$@"   (re-runs the test inside
#       Xvfb, bounded to SECONDS, with ARTIFACT_DIR emptied first)
#   x_session_window_manager                        (after its own traps)
# and then uses say, fail, wait_window and wait_gone. It sets `log`.

# x_session_start SECONDS ARTIFACT_DIR SCRIPT ARGS...: outside the display,
# runs SCRIPT ARGS again inside one and never returns; inside, prepares the
# log and returns.
x_session_start() {
  local seconds=$1 artifacts=$2
  shift 2
  if [[ -z "${DIZEVAR_E2E_DISPLAY_UP:-}" ]]; then
    rm -rf "$artifacts"
    mkdir -p "$artifacts"
    export DIZEVAR_E2E_DISPLAY_UP=1
    exec timeout "$seconds" xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" bash "$@"
  fi
  unset QT_QPA_PLATFORM
  export QT_QPA_PLATFORM=xcb
  log=$artifacts/log.txt
  : >"$log"
}

say() { echo "e2e: $*" | tee -a "$log"; }
fail() { say "FAIL: $*"; exit 1; }

# wait_window NAME_REGEX: the id of the first visible window whose name
# matches, within 20 s.
wait_window() {
  local id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# wait_gone NAME_REGEX: true once no visible window matches, within 5 s.
wait_gone() {
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# x_session_window_manager: starts openbox (its pid in `wm`) and waits
# until it manages the display, so that windows get focus and frames and
# Alt+F4 closes them. An openbox that ends without managing the display
# (one has failed to open a display that was still starting) is started
# again; a test without a window manager fails here, not later.
x_session_window_manager() {
  for _ in 1 2 3; do
    openbox >>"$log" 2>&1 &
    wm=$!
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
      kill -0 "$wm" 2>/dev/null || break
      sleep 0.1
    done
    kill "$wm" 2>/dev/null || true
    wait "$wm" 2>/dev/null || true
    sleep 0.5
  done
  wm=
  fail "the window manager did not start"
}
