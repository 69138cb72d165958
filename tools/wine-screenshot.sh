#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Makes CONTRIBUTING.md's picture of the Windows build under Wine: the settings
# dialog of the cross-built Vorluna.scr, in a fresh Wine prefix on a private
# Xvfb (both set up by the end-to-end tests' helpers), cut out with a margin
# and scaled down to at most 640 pixels wide.
# Usage: tools/wine-screenshot.sh [SCR] [PNG]
#        (defaults: build-win/bin/Vorluna.scr, docs/wine.png)
set -euo pipefail
cd "$(dirname "$0")/.."

scr=${1:-build-win/bin/Vorluna.scr}
output=${2:-docs/wine.png}
[ -f "$scr" ] || { echo "wine-screenshot.sh: $scr not found (tools/build-windows.sh makes it)" >&2; exit 1; }

source tests/e2e/lib.sh "$(dirname "$scr")" "$PWD"
trap 'wineserver -k 2>/dev/null || true; cleanup' EXIT
start_xvfb 1024x640
# shellcheck disable=SC2119 # no Windows test program of its own to look for
use_wine
WINEPREFIX=$WORK/prefix
make_wine_prefix

wine "$scr" >/dev/null 2>&1 &
pid=$!
CLEANUP_PIDS+=("$pid")
id=$(wait_for_window '^Settings$' 30) || fail "no Settings window"
# Some frames in, the live view shows more than the first, plainest picture.
sleep 6
IFS='x+' read -r w h x y <<<"$(window_geometry "$id")"
margin=24
import -window root -crop "$((w + 2 * margin))x$((h + 2 * margin))+$((x - margin))+$((y - margin))" +repage \
    -resize '640x>' "$output"
xdotool windowfocus --sync "$id" key Escape
wait "$pid" || true
echo "$output"
