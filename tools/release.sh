#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Makes a release into dist/ (or the folder given): the Debian package
# vorluna_VERSION_amd64.deb, the Windows zip vorluna-VERSION-windows-x64.zip
# and installer vorluna-VERSION-setup.exe, and SHA256SUMS.
# Usage: tools/release.sh [--allow-dirty] [DIST]
#
# Everything is built afresh from the committed tree in build-release/, with
# Debian's hardening flags for the Linux program; the .deb must pass lintian
# without errors. Same tree, same bytes: every time stamp is the date of the
# last entry of packaging/debian/changelog (SOURCE_DATE_EPOCH), which also
# goes into the Windows program's header.
set -euo pipefail
cd "$(dirname "$0")/.."

allow_dirty=0
if [ "${1:-}" = --allow-dirty ]; then
    allow_dirty=1
    shift
fi
dist=${1:-dist}
fail() { echo "release.sh: $*" >&2; exit 1; }

# A release is made from committed sources only, so that its version names
# one tree.
if [ -n "$(git status --porcelain --untracked-files=no 2>/dev/null)" ]; then
    [ "$allow_dirty" = 1 ] || fail "the tree has uncommitted changes (commit them, or --allow-dirty for a trial)"
    echo "release.sh: warning: uncommitted changes go into this trial release" >&2
fi

./tools/install-deps.sh
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l packaging/debian/changelog -S Timestamp)

# Fresh build folders: nothing from an earlier configuration leaks in.
rm -rf build-release
linux=build-release/linux
# Debian's flags for packages (hardening, -ffile-prefix-map for paths that
# do not depend on where the tree is); the build type's -O3 comes after them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS=$(dpkg-buildflags --get LDFLAGS) \
    cmake -S . -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_TESTING=OFF -DVORLUNA_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$linux" --target vorluna
./tools/build-windows.sh build-release/windows -DBUILD_TESTING=OFF >/dev/null

packaging/make-dist.sh "$linux" build-release/windows/bin "$dist" >/dev/null
deb=$(ls "$dist"/vorluna_*_amd64.deb)
lintian --fail-on error "$deb" 2>/dev/null || fail "lintian reports errors in $deb"
echo "Release files in $dist:"
cat "$dist/SHA256SUMS"
