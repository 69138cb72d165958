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
