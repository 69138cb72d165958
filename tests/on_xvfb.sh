#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Runs a test program on an X server of its own, so that it needs no display
# from outside and tests run side by side: a private Xvfb (GLX through Mesa),
# on the first free display number, which the server picks itself.
# Usage: tests/on_xvfb.sh [-screen N WxHxD]... PROGRAM [ARGUMENT...]
#   (one 1280x800x24 screen when none is given). Ends with PROGRAM's exit code.
set -euo pipefail
# shellcheck source=xvfb.sh
source "$(dirname "$0")/xvfb.sh"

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
started=0
xvfb_start "$work/xvfb.log" "${screens[@]}" && started=1
server=$XVFB_PID
[ "$started" = 1 ] || { echo "on_xvfb.sh: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
code=0
"$@" || code=$?
exit "$code"
