#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Prints the path of the static Qt for MinGW-w64 that tools/build-windows.sh
# links against, the first of:
#   1. VORLUNA_QT_ARCHIVE, when set (it must exist);
#   2. ../shared/toolchains/qt5-win64-static.tar.xz beside the repository, or
#      beside the repository it was cloned from;
#   3. ${XDG_CACHE_HOME:-~/.cache}/vorluna/qt5-win64-static.tar.xz, where
#      tools/build-qt-mingw.sh writes it.
# Without one: exit code 1 and a line on stderr that says how to get one.
# Usage: tools/qt-archive.sh          the path of the archive
#        tools/qt-archive.sh --cache  the path of the third place alone
set -euo pipefail
cd "$(dirname "$0")/.."

name=qt5-win64-static.tar.xz
cache=${XDG_CACHE_HOME:-${HOME:-}/.cache}/vorluna/$name
if [ "${1:-}" = --cache ]; then
    echo "$cache"
    exit 0
fi

if [ -n "${VORLUNA_QT_ARCHIVE:-}" ]; then
    [ -f "$VORLUNA_QT_ARCHIVE" ] || { echo "qt-archive.sh: VORLUNA_QT_ARCHIVE=$VORLUNA_QT_ARCHIVE not found" >&2; exit 1; }
    echo "$VORLUNA_QT_ARCHIVE"
    exit 0
fi
candidates=("$PWD/../shared/toolchains/$name")
# A clone of a local repository finds the archive beside that repository.
origin=$(git config --get remote.origin.url 2>/dev/null || true)
origin=${origin#file://}
[ -d "$origin" ] && candidates+=("$origin/../shared/toolchains/$name")
candidates+=("$cache")
for archive in "${candidates[@]}"; do
    if [ -f "$archive" ]; then
        realpath "$archive"
        exit 0
    fi
done
echo "qt-archive.sh: no static Qt for MinGW-w64 ($name): make it once with tools/build-qt-mingw.sh (about 45 minutes; it goes to $cache), or name one in VORLUNA_QT_ARCHIVE" >&2
exit 1
