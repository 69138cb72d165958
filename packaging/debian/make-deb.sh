#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Makes OUT/vorluna_VERSION_amd64.deb from a built Linux tree: what
# `cmake --install BUILD --prefix /usr` puts into a staging folder, stripped,
# man pages compressed, plus Debian's copyright file and changelog, and the
# control file with the checked dependency list (packaging/debian/depends).
# Usage: packaging/debian/make-deb.sh BUILD OUT    (prints the .deb's path)
#
# Reproducible: the same build gives the same bytes. Every time stamp is
# SOURCE_DATE_EPOCH (the changelog's date when unset), owners are root,
# modes are set here, and dpkg-deb writes the members in sorted order.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: make-deb.sh BUILD OUT}
out=${2:?usage: make-deb.sh BUILD OUT}
fail() { echo "make-deb.sh: $*" >&2; exit 1; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
changelog_version=$(dpkg-parsechangelog -l "$here/changelog" -S Version)
[ "$changelog_version" = "$version" ] \
    || fail "packaging/debian/changelog's last entry is $changelog_version, the project is $version"
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l "$here/changelog" -S Timestamp)}

# is_elf FILE: whether FILE is an ELF object (a program or a library).
is_elf() { [ "$(head -c4 "$1" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ]; }

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
root=$stage/vorluna
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
# Whatever the umask was: directories and programs 0755, other files 0644.
chmod -R u+rwX,go+rX,go-w "$root"

# Symbols are not shipped (no -dbgsym package); what strip leaves is what
# Debian's own dh_strip leaves.
while IFS= read -r -d '' file; do
    if is_elf "$file"; then
        strip --remove-section=.comment --remove-section=.note --strip-unneeded "$file"
    fi
done < <(find "$root" -type f -print0)
# Man pages are installed compressed, without the name and time gzip would keep.
while IFS= read -r -d '' page; do
    gzip -9n "$page"
done < <(find "$root/usr/share/man" -type f ! -name '*.gz' -print0 2>/dev/null)

doc=$root/usr/share/doc/vorluna
install -d -m 0755 "$doc"
install -m 0644 "$here/copyright" "$doc/copyright"
gzip -9n <"$here/changelog" >"$doc/changelog.gz"
chmod 0644 "$doc/changelog.gz"

# The dependencies: the list in packaging/debian/depends, checked against
# what dpkg-shlibdeps finds for every ELF file (the GLES alternative of Qt
# Gui left out).
mapfile -t depends < <(grep -v '^#' "$here/depends" | grep .)
mkdir -p "$stage/shlibs/debian"
printf 'Source: vorluna\n\nPackage: vorluna\nArchitecture: amd64\n' >"$stage/shlibs/debian/control"
elves=()
while IFS= read -r -d '' file; do
    is_elf "$file" && elves+=("$file")
done < <(find "$root" -type f -print0)
[ ${#elves[@]} -gt 0 ] || fail "no program in $build's install"
found=$(cd "$stage/shlibs" && dpkg-shlibdeps -O "${elves[@]}" 2>/dev/null) || fail "dpkg-shlibdeps failed"
found=${found#shlibs:Depends=}
while IFS= read -r relation; do
    relation=${relation%% | libqt5gui5-gles*}
    printf '%s\n' "${depends[@]}" | grep -qxF "$relation" \
        || fail "the program needs '$relation', which packaging/debian/depends does not list as such"
done < <(sed 's/, /\n/g' <<<"$found")

# Installed-Size in KiB: each file's size rounded up, and one per directory,
# as dpkg-gencontrol counts it (and independent of the file system).
size=$(find "$root" -mindepth 1 \( -type f -printf '%s\n' -o -printf '0\n' \) \
    | awk '{ total += int(($1 + 1023) / 1024); if ($1 == 0) total += 1 } END { print total }')
mkdir -m 0755 "$root/DEBIAN"
depends_line=$(printf '%s, ' "${depends[@]}")
sed -e "s/@VERSION@/$version/" -e "s/@INSTALLED_SIZE@/$size/" -e "s/@DEPENDS@/${depends_line%, }/" \
    "$here/control.in" >"$root/DEBIAN/control"
chmod 0644 "$root/DEBIAN/control"
(cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/md5sums"

find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
mkdir -p "$out"
deb=$out/vorluna_${version}_amd64.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
