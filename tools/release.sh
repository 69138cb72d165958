#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Makes a release into dist/ (or the folder given): the Debian packages
# vorluna_DEBVERSION_amd64.deb and vorluna-dbgsym_DEBVERSION_amd64.deb (built
# with dpkg-buildpackage from debian/, its unit tests run), the Windows zip
# vorluna-VERSION-windows-x64.zip, installer vorluna-VERSION-setup.exe and
# MSI package vorluna-VERSION-x64.msi with their winget manifest in winget/,
# the source vorluna-VERSION-source.tar.xz, the Debian source package made
# from it (vorluna_DEBVERSION.dsc, vorluna_DEBVERSION.debian.tar.xz and the
# source as vorluna_VERSION.orig.tar.xz), and SHA256SUMS. DEBVERSION is
# VERSION with the Debian revision, as debian/changelog has it (1.0.0-1).
# Usage: tools/release.sh [--allow-dirty] [DIST]
#
# Everything is built afresh from the committed tree; the Debian packages,
# binary and source, must pass lintian --pedantic without a tag. Same tree, same bytes: every
# time stamp is the date of the last entry of debian/changelog
# (SOURCE_DATE_EPOCH), which also goes into the Windows program's header.
#
# From the environment: the signing certificate, VORLUNA_SIGN_* (see
# packaging/windows/sign.sh; without one the Windows files are not signed,
# said in one line), and VORLUNA_RELEASE_URL, the base address the files
# will be published at, for the winget manifest (without it, a placeholder,
# said in one line).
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

./tools/install-deps.sh build windows release
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l debian/changelog -S Timestamp)

# A fresh build folder: nothing from an earlier configuration leaks in.
rm -rf build-release
./tools/build-windows.sh build-release/windows -DBUILD_TESTING=OFF >/dev/null

packaging/make-dist.sh build-release/windows/bin "$dist" >/dev/null
for package in "$dist"/vorluna_*_amd64.deb "$dist"/vorluna-dbgsym_*_amd64.deb "$dist"/vorluna_*.dsc; do
    tags=$(lintian --pedantic "$package") || fail "lintian fails on $package: $tags"
    [ -z "$tags" ] || fail "lintian --pedantic reports on $package: $tags"
done
echo "Release files in $dist:"
cat "$dist/SHA256SUMS"
