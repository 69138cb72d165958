#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Runs a test program on an X server of its own, so that it needs no display
# from outside and tests run side by side: a private Xvfb (GLX through Mesa),
# on the first free display number, which the server picks itself.
# Usage: tests/on_xvfb.sh [-screen N WxHxD]... PROGRAM [ARGUMENT...]
#   (one 1280x800x24 screen when none is given). Ends with PROGRAM's exit code.
set -euo pipefail

screens=()
while [ "${1:-}" = -screen ]; do
    screens+=(-screen "${2:?}" "${3:?}")
    shift 3
done
[ ${#screens[@]} -gt 0 ] || screens=(-screen 0 1280x800x24)
[ $# -gt 0 ] || { echo "usage: on_xvfb.sh [-screen N WxHxD]... PROGRAM [ARGUMENT...]" >&2; exit 2; }

work=$(mktemp -d)
server=
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
# -noreset: the server would otherwise reset whenever its last client leaves,
# and a client connecting during that reset fails to open the display.
Xvfb -displayfd 3 -noreset -nolisten tcp "${screens[@]}" 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done
[ -s "$work/display" ] || { echo "on_xvfb.sh: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }

export DISPLAY=:$(head -n1 "$work/display") QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
code=0
"$@" || code=$?
exit "$code"
