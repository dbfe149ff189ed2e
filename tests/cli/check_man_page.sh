#!/bin/sh
# Renders the man page with groff's warnings on, and through man(1) as a
# reader would; fails on any warning either prints.
#   check_man_page.sh GROFF MAN PAGE
set -u
groff=$1 man=$2 page=$3
status=0

warnings=$("$groff" -ww -man -z "$page" 2>&1) || status=1
if [ -n "$warnings" ]; then
    printf 'groff -ww:\n%s\n' "$warnings"
    status=1
fi

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat PAGER=cat "$man" --warnings -l "$page" 2>&1 >/dev/null) || status=1
if [ -n "$warnings" ]; then
    printf 'man --warnings:\n%s\n' "$warnings"
    status=1
fi

[ "$status" = 0 ] && echo "the man page renders without warnings"
exit "$status"
