#!/usr/bin/env bash
# The demo program reads nothing at start and writes nothing at the end:
# run with HOME and XDG_CONFIG_HOME at an empty folder, it loads a file
# through the open-file dialog, is cancelled out of the dialog once, and is
# closed; the folder must still be empty. Qt's file dialog would otherwise
# keep its folder history and view state in a settings file there.
#
# usage: window_writes_nothing_test.sh PROGRAM ARTIFACT_DIR
set -euo pipefail

program=$1
artifacts=$2

# shellcheck source=x_session.sh
source "$(dirname "$0")/x_session.sh"
x_session_start 100 "$artifacts" "$0" "$@"
home=$artifacts/home
mkdir -p "$home"

# The window manager keeps its own home: only the program's is watched.
trap 'kill "${wm:-}" 2>/dev/null || true; [[ -n "${app:-}" ]] && kill "$app" 2>/dev/null || true' EXIT
x_session_window_manager

fixture=$artifacts/fixture.ini
printf '[alpha]\r\nname=one\r\n' >"$fixture"

HOME=$home XDG_CONFIG_HOME=$home "$program" >>"$log" 2>&1 &
app=$!

win=$(wait_window '^DIZEvar 1.0 Demo - Tamsel$') || fail "the window did not appear"
xdotool windowactivate --sync "$win" 2>>"$log" || xdotool windowfocus --sync "$win"
sleep 0.5

open_dialog() {
  xdotool mousemove --window "$win" $((503 + 261)) $((8 + 12)) click 1
  wait_window '^Open$' >/dev/null || fail "the open-file dialog did not appear"
  sleep 0.5
}

open_dialog
xdotool type --delay 10 "$fixture"
xdotool key Return
wait_gone '^Open$' || fail "the dialog did not close on Enter"
say "loaded $fixture"
xdotool windowactivate --sync "$win" 2>>"$log" || true
sleep 0.3

open_dialog
xdotool key Escape
wait_gone '^Open$' || fail "the dialog did not close on Escape"
say "cancelled a second use"
xdotool windowactivate --sync "$win" 2>>"$log" || true
sleep 0.3

xdotool windowactivate --sync "$win" 2>>"$log" || true
xdotool key --clearmodifiers alt+F4
for _ in $(seq 100); do
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app" 2>/dev/null && fail "Alt+F4 did not close the window"
status=0
wait "$app" || status=$?
app=
[[ $status -eq 0 ]] || fail "exit code $status"

written=$(cd "$home" && find . -mindepth 1 | sort)
if [[ -n $written ]]; then
  say "the program wrote into its home folder:"
  echo "$written" | tee -a "$log"
  for f in $(cd "$home" && find . -type f); do
    say "--- $f"
    head -c 2000 "$home/$f" | tee -a "$log"
    echo | tee -a "$log"
  done
  fail "the home folder is not empty"
fi
say "passed: the home folder is still empty"
