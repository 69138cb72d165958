# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Creates the Wine prefix that every Windows test of this run shares, once:
# a fresh prefix per test would cost each of them several seconds of wineboot.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# Without the Windows build there is nothing to run in it.
[ -f "${VORLUNA_WINDOWS_BIN:-}/Vorluna.scr" ] || skip "no Windows build (tools/build-windows.sh)"
# shellcheck disable=SC2119 # no Windows test program of its own to look for
use_wine
start_xvfb 1280x800
make_wine_prefix
echo "ok prefix in $WINEPREFIX"
