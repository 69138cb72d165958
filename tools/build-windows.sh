#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Cross-builds the Windows Vorluna.scr with MinGW-w64 against the static Qt
# archive that tools/qt-archive.sh finds (VORLUNA_QT_ARCHIVE, ../shared, or
# what tools/build-qt-mingw.sh made), unpacked into .toolchains/ on first use
# and again whenever the archive changes. The result is one
# self-contained GUI executable: no Qt, compiler runtime or plugin DLL. The
# Windows test programs, which the Linux build's wine tests run, go into
# BUILD_FOLDER/bin/win (-DBUILD_TESTING=OFF leaves them out); tools and
# benchmarks are host programs and are left out.
# Usage: tools/build-windows.sh [BUILD_FOLDER [CMAKE_OPTION...]]
#        (default: build-win; the test command adds -DVORLUNA_WERROR=ON)
# Prints the path of the executable, BUILD_FOLDER/bin/Vorluna.scr.
set -euo pipefail
cd "$(dirname "$0")/.."

archive=$(./tools/qt-archive.sh)
# Where the windows preset (CMakePresets.json) finds Qt.
qt=$PWD/.toolchains/qt5-win64
build=${1:-build-win}
shift || true

stamp=$(stat -c '%s %Y' "$archive")
if [ ! -f "$qt/lib/cmake/Qt5/Qt5Config.cmake" ] || [ "$(cat "$qt/.archive" 2>/dev/null)" != "$stamp" ]; then
    # Unpacked beside its final place and moved in, so an interrupted run
    # never leaves a half-filled prefix that looks complete.
    rm -rf .toolchains/unpacking
    mkdir -p .toolchains/unpacking
    tar xJf "$archive" -C .toolchains/unpacking
    echo "$stamp" >.toolchains/unpacking/qt5-win64/.archive
    rm -rf "$qt"
    mv .toolchains/unpacking/qt5-win64 "$qt"
    rmdir .toolchains/unpacking
fi

# The toolchain file, the Qt above and the build type are the preset's.
cmake --preset windows -B "$build" "$@" >/dev/null
# No more jobs than cores unless asked (CMake's own variable).
CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)} cmake --build "$build"
echo "$build/bin/Vorluna.scr"
