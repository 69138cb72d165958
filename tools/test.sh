#!/usr/bin/env bash
# Installs what is missing, builds everything (the Windows executable too)
# and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

./tools/install-deps.sh
# The Windows Vorluna.scr too: its tests run under Wine with the others.
./tools/build-windows.sh build-win
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLUNA_WINDOWS_BIN="$PWD/build-win/bin"
cmake --build build

XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
# Widget tests share one virtual screen; the end-to-end tests start servers of their own.
xvfb-run -a -s "-screen 0 1280x800x24" ctest --test-dir build --output-on-failure "$@"

# The core library and the unit tests once more, built with AddressSanitizer
# and UndefinedBehaviorSanitizer in a folder of their own; any report ends the
# test that made it, and fails. Leak checking is off: the GL driver's own
# leftover blocks belong to a library it has unloaded by the time of the
# check, so no suppression could name them.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLUNA_SANITIZE=ON -DVORLUNA_BUILD_BENCHMARKS=OFF
cmake --build build-asan --target vorluna_unit_tests
ASAN_OPTIONS=detect_leaks=0:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    xvfb-run -a -s "-screen 0 1280x800x24" ctest --test-dir build-asan --tests-regex '^tst_' --output-on-failure
