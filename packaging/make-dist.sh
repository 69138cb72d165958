#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Makes the release files into OUT: the Debian packages (the program and its
# -dbgsym), the Windows zip, installer and MSI package with their winget
# manifest (in winget/), the source of the committed tree they were built
# from (the GPL's corresponding source, beside the programs),
# the Debian source package made from that source, and SHA256SUMS over them.
# Usage: packaging/make-dist.sh WINDOWS_BIN OUT
#   WINDOWS_BIN: the folder of the cross-built Vorluna.scr; "" leaves the
#                Windows files out (a machine without the Windows build)
# The Debian packages are built with dpkg-buildpackage -b from a copy of this
# tree's files (tracked, and new ones git does not ignore) in a temporary
# folder; DEB_BUILD_OPTIONS goes through (nocheck leaves the unit tests out).
# The source package (dpkg-buildpackage -S, 3.0 (quilt)) is the source
# archive as its orig tarball, with this tree's debian/ beside it.
# The version is debian/changelog's last entry, its upstream part without
# the Debian revision; so is every time stamp (SOURCE_DATE_EPOCH, unless set).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
src=$(dirname "$here")
windows=${1?usage: make-dist.sh WINDOWS_BIN OUT}
out=${2:?usage: make-dist.sh WINDOWS_BIN OUT}
fail() { echo "make-dist.sh: $*" >&2; exit 1; }

debian_version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
version=${debian_version%-*}
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l "$src/debian/changelog" -S Timestamp)}
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -rf "$out/winget"
rm -f "$out"/vorluna_*.deb "$out"/vorluna-dbgsym_*.deb "$out"/vorluna-*.zip "$out"/vorluna-*-setup.exe "$out"/vorluna-*.msi \
    "$out"/vorluna-*-source.tar.xz "$out"/vorluna_*.dsc "$out"/vorluna_*.orig.tar.xz "$out"/vorluna_*.debian.tar.xz \
    "$out/SHA256SUMS"

# --- the Debian packages ----------------------------------------------------------
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/vorluna-$version
mkdir "$tree"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$src" && git ls-files -z -co --exclude-standard | xargs -0 -r stat --printf '%n\0' 2>/dev/null \
        | tar --null -T - -cf -) | tar -xf - -C "$tree"
else
    (cd "$src" && tar --exclude='./build*' --exclude=./dist --exclude=./.toolchains -cf - .) | tar -xf - -C "$tree"
fi
options=${DEB_BUILD_OPTIONS:-}
[[ $options =~ (^| )parallel= ]] || options="$options parallel=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
profiles=
[[ $options =~ (^| )nocheck( |$) ]] && profiles=nocheck
(cd "$tree" && DEB_BUILD_OPTIONS=$options DEB_BUILD_PROFILES=$profiles dpkg-buildpackage -us -uc -b) \
    >"$work/build.log" 2>&1 || { tail -n 60 "$work/build.log" >&2; fail "dpkg-buildpackage failed"; }
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
for deb in "vorluna_${debian_version}_$arch.deb" "vorluna-dbgsym_${debian_version}_$arch.deb"; do
    [ -f "$work/$deb" ] || fail "dpkg-buildpackage made no $deb"
    cp "$work/$deb" "$out/$deb"
    echo "$out/$deb"
done

# --- the Windows files ---------------------------------------------------------------
if [ -n "$windows" ]; then
    "$here/windows/make-windows.sh" "$windows" "$version" "$out"
fi

# --- the source ----------------------------------------------------------------------
# The committed tree (git archive's time stamps are the commit's); none
# outside a git tree.
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$src" archive --format=tar --prefix="vorluna-$version/" HEAD | xz -9 >"$out/vorluna-$version-source.tar.xz"
    echo "$out/vorluna-$version-source.tar.xz"

    # The Debian source package: the same bytes as its orig tarball, this
    # tree's debian/ in place of the archive's. Files keep the modes git
    # gives them whatever the umask.
    package=$work/source
    mkdir "$package"
    orig=vorluna_$version.orig.tar.xz
    cp "$out/vorluna-$version-source.tar.xz" "$package/$orig"
    (
        umask 022
        cd "$package"
        tar --no-same-permissions -xJf "$orig"
        rm -rf "vorluna-$version/debian"
        (cd "$src" && git ls-files -z -co --exclude-standard debian | xargs -0 -r stat --printf '%n\0' 2>/dev/null \
            | tar --null -T - -cf -) | tar --no-same-permissions -xf - -C "vorluna-$version"
        cd "vorluna-$version" && dpkg-buildpackage -us -uc -S -d
    ) >"$work/source.log" 2>&1 || { tail -n 40 "$work/source.log" >&2; fail "dpkg-buildpackage -S failed"; }
    for file in "$orig" "vorluna_$debian_version.debian.tar.xz" "vorluna_$debian_version.dsc"; do
        [ -f "$package/$file" ] || fail "dpkg-buildpackage -S made no $file"
        cp "$package/$file" "$out/$file"
        echo "$out/$file"
    done
fi
(cd "$out" && find . -maxdepth 1 -type f \( -name 'vorluna_*' -o -name 'vorluna-*' \) -printf '%P\n' \
    | LC_ALL=C sort | xargs sha256sum >SHA256SUMS)
echo "$out/SHA256SUMS"
