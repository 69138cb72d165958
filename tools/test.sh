#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Installs what is missing, builds everything (the Windows executable too),
# warnings as errors, and runs the tests. Arguments go to ctest: for example
# "-L unit" runs only the fast Qt Test programs (README: Tests).
set -euo pipefail
cd "$(dirname "$0")/.."

# needs_windows_build ARGS...: whether the ctest arguments can select a test
# labelled wine, the tests of the cross-built Vorluna.scr among them, or
# package, the tests of the Windows zip and installer.
needs_windows_build() {
    local selected=1 included=0
    while [ $# -gt 0 ]; do
        case $1 in
        -L | --label-regex)
            included=1
            [[ wine =~ ${2:-} || package =~ ${2:-} ]] && selected=0 ;;
        -LE | --label-exclude)
            [[ wine =~ ${2:-} && package =~ ${2:-} ]] && return 1 ;;
        esac
        shift
    done
    [ "$included" = 0 ] || [ "$selected" = 0 ]
}

./tools/install-deps.sh
# No more build jobs than cores (Ninja would run two more); CMake's own
# variable, so it holds for every build below and can be set from outside.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
if needs_windows_build "$@"; then
    # The Windows Vorluna.scr and test programs: they run under Wine with the others.
    ./tools/build-windows.sh build-win -DVORLUNA_WERROR=ON
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLUNA_WERROR=ON \
    -DVORLUNA_WINDOWS_BIN="$PWD/build-win/bin"
cmake --build build

XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
# Widget tests share one virtual screen; the end-to-end tests start servers of their own.
xvfb-run -a -s "-screen 0 1280x800x24" ctest --test-dir build --output-on-failure "$@"

# The core library and the unit tests once more, built with AddressSanitizer
# and UndefinedBehaviorSanitizer in a folder of their own; any report ends the
# test that made it, and fails. Leaks are checked in the tests that load no
# GL driver (the options are the tests' own, tests/CMakeLists.txt). Part of
# the full run only: ctest arguments choose among the tests above.
if [ $# -eq 0 ]; then
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLUNA_SANITIZE=ON \
        -DVORLUNA_BUILD_BENCHMARKS=OFF
    cmake --build build-asan --target vorluna_unit_tests
    xvfb-run -a -s "-screen 0 1280x800x24" ctest --test-dir build-asan -L unit --output-on-failure
fi
