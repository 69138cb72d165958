#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Makes the README's picture of the Windows build under Wine: the settings
# dialog of the cross-built Vorluna.scr, in a fresh Wine prefix on a private
# Xvfb, cut out with a margin and scaled down to at most 640 pixels wide.
# Usage: tools/wine-screenshot.sh [SCR] [PNG]
#        (defaults: build-win/bin/Vorluna.scr, docs/wine.png)
set -euo pipefail
cd "$(dirname "$0")/.."

scr=${1:-build-win/bin/Vorluna.scr}
output=${2:-docs/wine.png}
[ -f "$scr" ] || { echo "wine-screenshot.sh: $scr not found (tools/build-windows.sh makes it)" >&2; exit 1; }

work=$(mktemp -d)
pids=()
finish() {
    WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
    kill "${pids[@]}" 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

Xvfb -displayfd 3 -noreset -screen 0 1024x640x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
DISPLAY=:$(head -n1 "$work/display")
export DISPLAY
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot --init >/dev/null 2>&1
# No window manager here: Wine draws the window frames itself.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

wine "$scr" >/dev/null 2>&1 &
pids+=($!)
id=
for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name '^Settings$' 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && break
    sleep 0.1
done
[ -n "$id" ] || { echo "wine-screenshot.sh: no Settings window" >&2; exit 1; }
# Some frames in, the live view shows more than the first, plainest picture.
sleep 6
read -r x y w h < <(xwininfo -id "$id" | awk '
    /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }')
margin=24
import -window root -crop "$((w + 2 * margin))x$((h + 2 * margin))+$((x - margin))+$((y - margin))" +repage \
    -resize '640x>' "$output"
xdotool windowfocus --sync "$id" key Escape
wait "${pids[1]}" || true
echo "$output"
