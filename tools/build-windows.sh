#!/usr/bin/env bash
# Cross-builds the Windows Vorluna.scr into build-win/bin/ against the static
# Qt in ../shared/toolchains (beside the repository), unpacking it once into
# .toolchains/. Tests, tools and benchmarks are host programs and left out.
# Usage: tools/build-windows.sh [BUILD_FOLDER]   (default: build-win)
set -euo pipefail
cd "$(dirname "$0")/.."

archive=../shared/toolchains/qt5-win64-static.tar.xz
qt=$PWD/.toolchains/qt5-win64
build=${1:-build-win}

if [ ! -f "$qt/lib/cmake/Qt5/Qt5Config.cmake" ]; then
    [ -f "$archive" ] || { echo "build-windows.sh: $archive not found" >&2; exit 1; }
    # Unpacked beside its final place and moved in, so an interrupted run
    # never leaves a half-filled prefix that looks complete.
    rm -rf .toolchains/unpacking
    mkdir -p .toolchains/unpacking
    tar xJf "$archive" -C .toolchains/unpacking
    rm -rf "$qt"
    mv .toolchains/unpacking/qt5-win64 "$qt"
    rmdir .toolchains/unpacking
fi

cmake -S . -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$qt" \
    -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=OFF -DVORLUNA_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target vorluna
