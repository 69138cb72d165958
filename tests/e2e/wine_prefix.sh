# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Creates the Wine prefix that every Windows test of this run shares, once:
# a fresh prefix per test would cost each of them several seconds of wineboot.
source "$(dirname "$0")/lib.sh"

use_wine
rm -rf "$WINEPREFIX"
start_xvfb 1280x800
wineboot --init >"$WORK/wineboot.log" 2>&1 || { cat "$WORK/wineboot.log" >&2; fail "wineboot failed"; }
# Without a window manager, managed windows make Wine wait on the WM protocol.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 \
    || fail "cannot set the X11 driver's Managed value"
wineserver -w
echo "ok prefix in $WINEPREFIX"
