#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Makes the release files from built trees into OUT: the Debian package, the
# Windows zip and installer, the source of the committed tree they were built
# from (the GPL's corresponding source, beside the programs), and SHA256SUMS
# over them.
# Usage: packaging/make-dist.sh LINUX_BUILD WINDOWS_BIN OUT
#   LINUX_BUILD: a configured and built Linux tree (its install makes the .deb)
#   WINDOWS_BIN: the folder of the cross-built Vorluna.scr; "" leaves the
#                Windows files out (the test build on a machine without them)
# The version is the Linux build's project version.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
linux=${1:?usage: make-dist.sh LINUX_BUILD WINDOWS_BIN OUT}
windows=${2?usage: make-dist.sh LINUX_BUILD WINDOWS_BIN OUT}
out=${3:?usage: make-dist.sh LINUX_BUILD WINDOWS_BIN OUT}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$linux/CMakeCache.txt")
mkdir -p "$out"
rm -f "$out"/vorluna_*.deb "$out"/vorluna-*.zip "$out"/vorluna-*-setup.exe "$out"/vorluna-*-source.tar.xz \
    "$out/SHA256SUMS"
"$here/debian/make-deb.sh" "$linux" "$out"
if [ -n "$windows" ]; then
    "$here/windows/make-windows.sh" "$windows" "$version" "$out"
fi
# The committed tree (git archive's time stamps are the commit's); none
# outside a git tree.
if git -C "$here/.." rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$here/.." archive --format=tar --prefix="vorluna-$version/" HEAD | xz -9 >"$out/vorluna-$version-source.tar.xz"
    echo "$out/vorluna-$version-source.tar.xz"
fi
(cd "$out" && find . -maxdepth 1 -type f \( -name 'vorluna_*.deb' -o -name 'vorluna-*' \) -printf '%P\n' \
    | LC_ALL=C sort | xargs sha256sum >SHA256SUMS)
echo "$out/SHA256SUMS"
