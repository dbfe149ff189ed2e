#!/usr/bin/env bash
# Makes the Debian packages of a build with CPack into a scratch folder and
# checks each one: its name, version, dependencies and the files it holds.
#   deb_packages_test.sh CPACK CPACK_CONFIG SCRATCH VERSION LIBDIR PACKAGE...
# PACKAGE... are the packages this build must make, no more, no fewer.
set -euo pipefail
cpack=$1 config=$2 scratch=$3 version=$4 libdir=$5
shift 5
packages=("$@")

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch"
"$cpack" -G DEB --config "$config" -B "$scratch" >"$scratch/cpack.log" 2>&1 \
  || { cat "$scratch/cpack.log"; fail "cpack failed"; }

arch=$(dpkg --print-architecture)
made=$(cd "$scratch" && ls -1 ./*.deb | sed 's|^\./||' | sort)
wanted=$(for p in "${packages[@]}"; do echo "${p}_${version}_${arch}.deb"; done | sort)
[[ "$made" == "$wanted" ]] || fail "cpack made"$'\n'"$made"$'\n'"instead of"$'\n'"$wanted"

# Files: every path named must be in the package; a path ending in / must
# be a folder holding at least one file.
expect_files() {
    local deb=$1; shift
    local listing
    listing=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
    for path in "$@"; do
        if [[ "$path" == */ ]]; then
            grep -q "^${path}[^/]\+$" <<<"$listing" || fail "$deb holds no file in $path"
        else
            grep -qx "$path" <<<"$listing" || fail "$deb lacks $path"$'\n'"$listing"
        fi
    done
    # Nothing outside /usr, nothing of the build machine's paths.
    ! grep -v '^/$\|^/usr/' <<<"$listing" || fail "$deb holds files outside /usr"
}

expect_field() {
    local deb=$1 field=$2 pattern=$3
    local value
    value=$(dpkg-deb -f "$deb" "$field")
    grep -qE "$pattern" <<<"$value" || fail "$deb: $field is '$value', expected to match '$pattern'"
}

for p in "${packages[@]}"; do
    deb="$scratch/${p}_${version}_${arch}.deb"
    expect_field "$deb" Package "^${p}$"
    expect_field "$deb" Version "^${version}$"
    expect_field "$deb" Maintainer '^.+ <[^ ]+@[^ ]+>$'
    expect_files "$deb" "/usr/share/doc/$p/copyright" "/usr/share/doc/$p/changelog.gz"
    # The copyright file is machine-readable and gives every file the MIT licence.
    copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/doc/$p/copyright")
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' <<<"$copyright" \
        && grep -qx 'License: MIT' <<<"$copyright" || fail "the copyright file of $deb does not say MIT"
    case "$p" in
    libdizevar-dev)
        expect_files "$deb" /usr/include/dizevar/zem_dizevar.h /usr/include/dizevar/errors.h \
            "/usr/$libdir/cmake/dizevar/dizevarConfig.cmake" \
            "/usr/$libdir/cmake/dizevar/dizevarConfigVersion.cmake" \
            "/usr/$libdir/cmake/dizevar/dizevarTargets.cmake" \
            "/usr/$libdir/pkgconfig/dizevar.pc"
        if [[ " ${packages[*]} " == *" libdizevar1 "* ]]; then
            expect_files "$deb" "/usr/$libdir/libdizevar.so"
            expect_field "$deb" Depends "libdizevar1 \(= ${version}\)"
        else
            expect_files "$deb" "/usr/$libdir/libdizevar.a"
        fi
        # The pkg-config file names the prefix the package installs into.
        dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/$libdir/pkgconfig/dizevar.pc" \
            | grep -qx 'prefix=/usr' || fail "dizevar.pc in $deb is not for the prefix /usr"
        dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/$libdir/pkgconfig/dizevar.pc" \
            | grep -qx 'License: MIT' || fail "dizevar.pc in $deb names no MIT licence"
        ;;
    libdizevar1)
        expect_files "$deb" "/usr/$libdir/libdizevar.so.1" "/usr/$libdir/libdizevar.so.${version}"
        ;;
    dizevar)
        expect_files "$deb" /usr/bin/dizevar /usr/share/man/man1/dizevar.1.gz \
            /usr/share/bash-completion/completions/dizevar /usr/share/zsh/vendor-completions/_dizevar
        expect_field "$deb" Depends 'libstdc\+\+6'
        ;;
    dizevar-demo)
        expect_files "$deb" /usr/bin/DIZEvarDemo /usr/share/applications/dizevar-demo.desktop \
            /usr/share/man/man1/DIZEvarDemo.1.gz
        for size in 16 24 32 48 256; do
            expect_files "$deb" "/usr/share/icons/hicolor/${size}x${size}/apps/dizevar-demo.png"
        done
        expect_field "$deb" Depends 'fonts-wine'
        expect_field "$deb" Depends 'libqt6widgets6'
        ;;
    *)
        fail "no expectations for the package $p"
        ;;
    esac
    echo "ok: $(basename "$deb")"
done
