#!/usr/bin/env bash
# The shared library: its SONAME, what it exports, and the programs that
# must load it rather than carry a copy of the store.
#   shared_library_test.sh LIBRARY SONAME PROGRAM...
set -euo pipefail
lib=$1 soname=$2
shift 2

fail() { echo "FAIL: $*" >&2; exit 1; }

readelf -d "$lib" | grep -q "(SONAME).*\[$soname\]" || fail "$lib has no SONAME $soname"

# Defined dynamic symbols, demangled, without address and kind, and
# without the version node itself (an absolute symbol). Each carries the
# version node of the SONAME.
node="DIZEVAR_${soname##*.so.}"
exported=$(nm -D --defined-only -C "$lib" | awk '$2 != "A"' | sed -E 's/^[0-9a-f]* *[A-Za-z] //')
[[ -n "$exported" ]] || fail "$lib exports nothing"
unversioned=$(grep -v "@@${node}\$" <<<"$exported" || true)
[[ -z "$unversioned" ]] || fail "$lib exports names without the version $node:"$'\n'"$unversioned"

# Only the store's own names: its functions and classes with their vtables
# and type information; nothing of dizevar::detail, no other namespace.
stray=$(grep -Ev '^((typeinfo|typeinfo name|vtable|VTT|construction vtable) for )?dizevar::' <<<"$exported" || true)
[[ -z "$stray" ]] || fail "$lib exports names outside namespace dizevar:"$'\n'"$stray"
# A public class's member may name an internal type among its parameters
# (the document's views are made over the store's table); the name itself
# must not be internal.
internal=$(grep -E '^[^(]*dizevar::detail::' <<<"$exported" || true)
[[ -z "$internal" ]] || fail "$lib exports internal names:"$'\n'"$internal"

# The public API is there, the error classes with their type information
# (so that a program catches them by type).
for symbol in 'dizevar::TZemDIZEvar::LoadINI' 'dizevar::TZemDIZEvar::SaveINI' \
              'dizevar::TZemDIZEvar::ReadString' 'dizevar::TZemDIZEvar::WriteString' \
              'typeinfo for dizevar::EFOpenError' 'typeinfo for dizevar::TZemDIZEvar'; do
    grep -qF "$symbol" <<<"$exported" || fail "$lib does not export $symbol"
done

for program in "$@"; do
    readelf -d "$program" | grep -q "(NEEDED).*\[$soname\]" || fail "$program does not load $soname"
done
echo "ok: $(wc -l <<<"$exported") symbols exported, all in namespace dizevar; $# programs load $soname"
