# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# tst_mode as the Windows build compiles it, under Wine: both hosts' command-line
# rules, and the Windows ones in force there.
source "$(dirname "$0")/lib.sh"
use_wine tst_mode
start_xvfb 640x480

# Under Wine the static Qt Test's log reaches a redirected stdout empty: it
# writes to a file instead.
code=0
timeout 120 wine "$WIN_BIN/tst_mode.exe" -o "$(winepath -w "$WORK/log.txt" 2>/dev/null),txt" \
    >/dev/null 2>"$WORK/err" || code=$?
[ -f "$WORK/log.txt" ] || fail "tst_mode.exe wrote no log: exit code $code, $(cat "$WORK/err")"
tr -d '\r' <"$WORK/log.txt" >"$WORK/log"
grep -E '^(FAIL|Totals)' -A2 "$WORK/log" || true
[ "$code" -eq 0 ] || fail "tst_mode.exe: exit code $code"
grep -q '^Totals: [1-9][0-9]* passed, 0 failed' "$WORK/log" || fail "tst_mode.exe ran no test"
echo "ok tst_mode.exe under Wine"
