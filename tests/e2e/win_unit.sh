# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# A Qt Test program as the Windows build compiles it (VORLUNA_WIN_UNIT names
# it: tst_mode, tst_orbitkernels, ...), under Wine: it must pass every test.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
name=${VORLUNA_WIN_UNIT:?the test program to run}
use_wine "$name"
start_xvfb 640x480

# Under Wine the static Qt Test's log reaches a redirected stdout empty: it
# writes to a file instead.
code=0
timeout 300 wine "$WIN_BIN/$name.exe" -o "$(winepath -w "$WORK/log.txt" 2>/dev/null),txt" \
    >/dev/null 2>"$WORK/err" || code=$?
[ -f "$WORK/log.txt" ] || fail "$name.exe wrote no log: exit code $code, $(cat "$WORK/err")"
tr -d '\r' <"$WORK/log.txt" >"$WORK/log"
grep -E '^(FAIL|SKIP|Totals)' -A2 "$WORK/log" || true
[ "$code" -eq 0 ] || fail "$name.exe: exit code $code"
grep -q '^Totals: [1-9][0-9]* passed, 0 failed' "$WORK/log" || fail "$name.exe ran no test"
echo "ok $name.exe under Wine"
