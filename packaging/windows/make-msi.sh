#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Makes the Windows Installer package OUT from vorluna.wxs with wixl, out of
# a folder of the files to install: Vorluna.scr, README-installed.txt,
# LICENSE.txt and THIRD-PARTY-NOTICES.txt (make-windows.sh's stage).
# Usage: packaging/windows/make-msi.sh STAGE VERSION OUT
#
# Reproducible: the product code is derived from the version (one version,
# one product), the package code from the version and the files, and the
# summary's creation and save times are SOURCE_DATE_EPOCH, where wixl would
# take a random package code and the clock; the cabinet stores the files'
# own times, which the stage sets.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
stage=${1:?usage: make-msi.sh STAGE VERSION OUT}
version=${2:?usage: make-msi.sh STAGE VERSION OUT}
out=${3:?usage: make-msi.sh STAGE VERSION OUT}
fail() { echo "make-msi.sh: $*" >&2; exit 1; }

[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "version '$version' is not x.y.z"
for name in Vorluna.scr README-installed.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
    [ -f "$stage/$name" ] || fail "$stage/$name not found"
done
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l "$src/debian/changelog" -S Timestamp)}

# guid TEXT: a GUID made of TEXT's SHA-256, in the form of a name-based one
# (version 5, RFC 4122 variant), upper case as Windows Installer writes them.
guid() {
    local hash
    hash=$(printf '%s' "$1" | sha256sum | cut -c1-32 | tr a-f A-F)
    printf '%s-%s-5%s-%X%s-%s\n' "${hash:0:8}" "${hash:8:4}" "${hash:13:3}" \
        $(((16#${hash:16:1} & 3) | 8)) "${hash:17:3}" "${hash:20:12}"
}
product_code=$(guid "Vorluna product $version")
package_code=$(guid "Vorluna package $version $(cd "$stage" && sha256sum Vorluna.scr README-installed.txt LICENSE.txt THIRD-PARTY-NOTICES.txt)")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# wixl finds sources by paths relative to the folder it runs in.
ln -s "$(cd "$stage" && pwd)" "$work/stage"
ln -s "$src/app/vorluna.ico" "$work/vorluna.ico"
# wixl writes the clock's time into the summary: a frozen clock at the
# release's time stamp (UTC, as the summary holds it). faketime -f freezes
# it; without -f the clock would start there and run on, and a build that
# crosses a second would write another time.
(cd "$work" && TZ=UTC faketime -f "$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S')" \
    wixl -a x64 -D "Version=$version" -D "ProductCode=$product_code" -D Stage=stage -D Icon=vorluna.ico \
    -o vorluna.msi "$here/vorluna.wxs") >"$work/wixl.log" 2>&1 || fail "wixl failed: $(cat "$work/wixl.log")"
# The summary again, as wixl wrote it but for the package code.
msibuild "$work/vorluna.msi" -s "Vorluna $version" "The Vorluna authors" "x64;1033" "{$package_code}" \
    || fail "msibuild could not set the package code"
mv "$work/vorluna.msi" "$out"
