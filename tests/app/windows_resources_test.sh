#!/usr/bin/env bash
# Compiles the Windows resource script with the MinGW resource compiler and
# reads back what the executable would carry: the icon group MAINICON of
# nine images, the manifest and the version record.
#
# usage: windows_resources_test.sh WINDRES RC_FILE WORK_DIR
set -euo pipefail
windres=$1
rc=$2
work=$3
mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }

# The host's C preprocessor stands in for MinGW's, which Debian ships apart.
pre=(--preprocessor=cpp --preprocessor-arg=-E --preprocessor-arg=-xc --preprocessor-arg=-DRC_INVOKED)
"$windres" "${pre[@]}" -I "$(dirname "$rc")" "$rc" -O coff -o "$work/demo.res" || fail "the script does not compile"
"$windres" -J coff "$work/demo.res" -O rc -o "$work/demo-back.rc" || fail "the compiled resources do not read back"
back=$work/demo-back.rc

# Nine icon images, gathered in the group named MAINICON: width (octal,
# 0 for 256) and bits per pixel of each, in order.
icons=$(grep -c '/\* RT_ICON \*/' "$back" || true)
[[ $icons -eq 9 ]] || fail "$icons icon images, not 9"
grep -q '^"MAINICON" 14 /\* RT_GROUP_ICON \*/' "$back" || fail "no icon group MAINICON"
group=$(sed -n '/^"MAINICON" 14/,/^END/s/^ *"\\\([0-9]*\)\\[0-9]*\\000\\000", 1, \([0-9]*\),.*/\1:\2/p' "$back" | tr '\n' ' ')
[[ "$group" == "060:8 040:8 030:8 020:8 000:32 060:32 040:32 030:32 020:32 " ]] ||
  fail "MAINICON holds $group"

# The manifest: resource 1 of type 24, as the loader looks for it.
grep -q '^1 24 /\* RT_MANIFEST \*/' "$back" || fail "no manifest at 1 24"
manifest=$(sed -n '/^1 24/,/^END/p' "$back" | sed 's/""/"/g')
for want in 'name="Microsoft.Windows.Common-Controls"' 'version="6.0.0.0"' 'processorArchitecture="*"' \
            'publicKeyToken="6595b64144ccf1df"' 'language="*"' 'level="asInvoker"' 'uiAccess="false"'; do
  grep -qF "$want" <<<"$manifest" || fail "manifest lacks $want"
done

# The version record: 1.0.0.0 in the fixed part and as both strings under
# US English, Windows-1252; an application for 32-bit Windows, no flags.
version=$(sed -n '/VERSIONINFO/,$p' "$back")
for want in 'FILEVERSION 1, 0, 0, 0' 'PRODUCTVERSION 1, 0, 0, 0' 'FILEOS 0x4' 'FILETYPE 0x1' \
            'BLOCK "040904e4"' 'VALUE "FileVersion", "1.0.0.0"' 'VALUE "ProductVersion", "1.0.0.0"' \
            'VALUE "Translation", 0x409, 1252'; do
  grep -qiF "$want" <<<"$version" || fail "version record lacks: $want"
done
! grep -q '^ *FILEFLAGS ' <<<"$version" || fail "version record has flags"  # none are written back
strings=$(grep -c 'VALUE "' <<<"$version")
[[ $strings -eq 3 ]] || fail "version record holds $strings values, not FileVersion, ProductVersion and Translation"
echo "windows resources: 9 icons in MAINICON, manifest, version record 1.0.0.0: passed"
