#!/usr/bin/env bash
# Drives the real demo program as a user would, in a virtual X display with
# a small window manager: finds its window, loads an INI file through the
# open-file dialog, selects a section and an ident, checks a section's
# existence and sees the field turn green and back, reads the value in a
# message box and closes it with Enter; right-clicks another section, which
# selects nothing, so that an ident clicked next is one of the listed
# section; selects a value of 100,000 characters and copies it whole out of
# its field through the clipboard; closes the window with Alt+F4 and checks
# that the program ends with exit code 0. Screenshots of each step.
#
# usage: window_e2e_test.sh PROGRAM ARTIFACT_DIR
# Screenshots go to ARTIFACT_DIR (emptied first). The whole run is bounded.
set -euo pipefail

program=$1
artifacts=$2

# shellcheck source=x_session.sh
source "$(dirname "$0")/x_session.sh"
x_session_start 150 "$artifacts" "$0" "$@"
# ImageMagick's own convert; /usr/local/bin may hold another program of that name.
convert=/usr/bin/convert
[[ -x $convert ]] || convert=convert

shot() {  # shot NAME: the whole screen into ARTIFACT_DIR/NAME.png
  import -window root "$artifacts/$1.png"
  say "screenshot $artifacts/$1.png"
}

# pixel NAME X Y: the colour of one pixel of a screenshot, as "R,G,B"
pixel() {
  "$convert" "$artifacts/$1.png" -crop "1x1+$2+$3" -depth 8 txt:- |
    sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

trap 'kill "${wm:-}" 2>/dev/null || true; [[ -n "${app:-}" ]] && kill "$app" 2>/dev/null || true' EXIT
x_session_window_manager

"$program" >>"$log" 2>&1 &
app=$!

win=$(wait_window '^DIZEvar 1.0 Demo - Tamsel$') || fail "the window did not appear"
say "window $win"
xdotool windowactivate --sync "$win" 2>>"$log" || xdotool windowfocus --sync "$win"
sleep 0.5
read -r width height < <(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
say "client area ${width}x${height}"
[[ "$width" == 1030 && "$height" == 580 ]] || fail "client area ${width}x${height}, not 1030x580"
shot 01-start

read -r X Y < <(xwininfo -id "$win" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')   # the client area's place on the screen
say "client area at $X,$Y"
# The donate picture is drawn at (503, 432): the pill's orange left of its word.
donate=$(pixel 01-start $((X + 503 + 15)) $((Y + 432 + 15)))
[[ "$donate" == "255,181,46" ]] || fail "no donate picture at its place: $donate"

# click X Y: a left click at a point of the window's client area
click() {
  xdotool mousemove --window "$win" "$1" "$2" click 1
  sleep 0.3
}

fixture=$artifacts/fixture.ini
# 100,000 characters, numbered in steps of ten so that a cut shows.
long_value=$(printf 'v%05d----' $(seq 0 9999))
printf '[alpha]\r\nname=one\r\n[beta]\r\ncolour=green\r\nsize=3\r\n[long]\r\nvalue=%s\r\n' "$long_value" >"$fixture"

click $((503 + 261)) $((8 + 12))                       # "Load INI file"
dialog=$(wait_window '^Open$') || { shot 02-no-dialog; fail "the open-file dialog did not appear"; }
say "dialog $dialog"
sleep 0.5
xdotool type --delay 10 "$fixture"
sleep 0.3
shot 02-dialog
xdotool key Return
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1 && { shot 03-dialog-stuck; fail "the dialog did not close"; }
xdotool windowactivate --sync "$win" 2>>"$log" || true
sleep 0.5
shot 03-loaded

# List items are 13 pixels high below the list's frame.
click $((503 + 40)) $((48 + 2 + 13 + 6))              # section "beta"
click $((630 + 40)) $((48 + 2 + 6))                   # its ident "colour"
shot 04-selected
# Both clicks reached their lists: the chosen rows are highlighted, right of their text.
for at in "$((503 + 100)) $((48 + 2 + 13 + 6))" "$((630 + 85)) $((48 + 2 + 6))"; do
  read -r px py <<<"$at"
  row=$(pixel 04-selected $((X + px)) $((Y + py)))
  [[ "$row" != "255,255,255" ]] || fail "no highlighted item at $px,$py of the window"
done

click $((903 + 59)) $((129 + 11))                     # "Section Exists?"
shot 05-checked
inside=$(pixel 05-checked $((X + 736 + 280)) $((Y + 48 + 10)))      # SectionWr, right of its text
normal=$(pixel 05-checked $((X + 736 + 280)) $((Y + 102 + 10)))      # ValueWr, untouched
say "SectionWr after the check: $inside (ValueWr: $normal)"
[[ "$inside" == "0,128,0" ]] || fail "SectionWr is $inside, not green 0,128,0"
sleep 2.2
shot 06-reset
inside=$(pixel 06-reset $((X + 736 + 280)) $((Y + 48 + 10)))
say "SectionWr 2.2 s later: $inside"
[[ "$inside" == "$normal" ]] || fail "SectionWr is $inside, not its normal colour $normal"

click $((736 + 80)) $((158 + 11))                     # "Read String"
box=$(wait_window '^Dizevardemo$') || { shot 07-no-box; fail "the message box did not appear"; }
say "message box $box"
sleep 0.5
shot 07-read-string
xdotool key Return
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^Dizevardemo$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name '^Dizevardemo$' >/dev/null 2>&1 && fail "Enter did not close the message box"
xdotool windowactivate --sync "$win" 2>>"$log" || true
sleep 0.3

# field_text Y: the whole text of the edit field at height Y of the window,
# copied out of it through the clipboard.
field_text() {
  click $((736 + 140)) "$1"
  xdotool key --clearmodifiers ctrl+a ctrl+c
  sleep 0.3
  timeout 10 xclip -o -selection clipboard
}

# A right click selects no section: "beta" stays selected with its idents
# listed, so a click on its ident "colour" shows beta's entry, not alpha's.
click $((630 + 40)) $((48 + 2 + 13 + 6))              # ident "size" of beta
xdotool mousemove --window "$win" $((503 + 40)) $((48 + 2 + 6)) click 3   # right click on "alpha"
sleep 0.3
click $((630 + 40)) $((48 + 2 + 6))                   # ident "colour"
shot 08-right-click
alpha_row=$(pixel 08-right-click $((X + 503 + 100)) $((Y + 48 + 2 + 6)))
beta_row=$(pixel 08-right-click $((X + 503 + 100)) $((Y + 48 + 2 + 13 + 6)))
say "after the right click: alpha's row $alpha_row, beta's row $beta_row"
[[ "$beta_row" != "255,255,255" && "$alpha_row" != "$beta_row" ]] || fail "the right click changed the section selected"
fields="$(field_text $((48 + 10)))|$(field_text $((75 + 10)))|$(field_text $((102 + 10)))"
say "fields: $fields"
[[ "$fields" == "beta|colour|green" ]] || fail "the fields show $fields, not beta|colour|green"

# The long value reaches its field whole.
click $((503 + 40)) $((48 + 2 + 26 + 6))              # section "long"
click $((630 + 40)) $((48 + 2 + 6))                   # its ident "value"
copied=$(field_text $((102 + 10)))
shot 09-long-value
say "Value field: ${#copied} characters copied"
[[ "$copied" == "$long_value" ]] || fail "the Value field holds ${#copied} characters, not the 100000 of the file"

xdotool windowactivate --sync "$win" 2>>"$log" || true
xdotool key --clearmodifiers alt+F4
status=0
for _ in $(seq 100); do
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app" 2>/dev/null && fail "Alt+F4 did not close the window"
wait "$app" || status=$?
app=
say "exit code $status"
[[ $status -eq 0 ]] || fail "exit code $status"
say "passed"
