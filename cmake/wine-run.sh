#!/bin/sh
# wine-run.sh PREFIX [PROGRAM [ARGS...]]
#
# Runs a Windows program under Wine in the prefix folder PREFIX, quietly
# and without a display. The prefix is made on first use (wineboot), once
# even when several runs start together; without PROGRAM only that is done.
# The exit code is the program's.
set -eu

[ $# -ge 1 ] || { echo "usage: wine-run.sh PREFIX [PROGRAM [ARGS...]]" >&2; exit 2; }
prefix=$1
shift

wine=${DIZEVAR_WINE:-/usr/lib/wine/wine64}
[ -x "$wine" ] || { echo "wine-run.sh: $wine not found (Debian package wine64)" >&2; exit 2; }
wineserver=$(dirname "$wine")/wineserver

case $prefix in /*) ;; *) prefix=$(pwd)/$prefix ;; esac
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and Wine would offer to fetch
# them; no menu entries or file associations made in the home folder.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine must not open windows (nor fail for want of a display).
unset DISPLAY WAYLAND_DISPLAY

if [ ! -f "$prefix/.ready" ]; then
    mkdir -p "$prefix"
    (
        flock 9
        if [ ! -f "$prefix/.ready" ]; then
            # The log keeps Wine's notes on the missing 32-bit half out of the output.
            if ! "$wine" wineboot --init >"$prefix.log" 2>&1 9>&- || ! "$wineserver" -w 9>&-; then
                echo "wine-run.sh: wineboot failed in $prefix; see $prefix.log" >&2
                exit 2
            fi
            touch "$prefix/.ready"
        fi
    ) 9>"$prefix.lock"
fi

# Wine starts its server to end with its last program, and each start then
# pays for the server and its services again: a server that outlives a
# pause of a minute serves a whole build and test run. Its services are
# started by the first program and keep that program's output open for as
# long as they run, which would keep whoever reads that output (ctest, the
# test discovery) waiting; so the first program is one of ours, with no
# output at all.
(
    flock 9
    # (The server and the services must not hold the lock, fd 9, either.)
    if "$wineserver" -p60 </dev/null >/dev/null 2>&1 9>&-; then
        "$wine" cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
    fi
) 9>"$prefix.lock"

[ $# -ge 1 ] || exit 0
exec "$wine" "$@"
