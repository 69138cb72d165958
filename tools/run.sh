#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Installs what is missing, builds, and starts the saver with the given
# arguments (/s when none are given). Without a display it runs under Xvfb
# for a few seconds, saves a screenshot and prints its path.
# With --qt6 first, it builds and runs the Qt 6 build, build-qt6/, instead of
# build/.
set -euo pipefail
cd "$(dirname "$0")/.."

# The preset (CMakePresets.json) and the folder it builds in.
preset=default
build=build
purposes=(build run)
if [ "${1:-}" = --qt6 ]; then
    shift
    preset=qt6
    build="build-qt6"
    purposes+=(qt6)
fi
./tools/install-deps.sh "${purposes[@]}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target vorluna vorluna-frame

[ $# -gt 0 ] || set -- /s
saver=$PWD/$build/bin/Vorluna.scr

if [ -n "${DISPLAY:-}" ]; then
    exec "$saver" "$@"
fi

shot=$PWD/$build/vorluna-screenshot.png
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
# shellcheck disable=SC2016 # the inner shell expands them
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    "$0" "${@:2}" & pid=$!
    sleep 4
    import -window root "$1"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
' "$saver" "$shot" "$@"
echo "No display: ran under Xvfb for 4 seconds; screenshot: $shot"
