# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# The source tree is REUSE compliant: every file carries its copyright and
# licence, in a header or in .reuse/dep5, and every licence named has its
# text in LICENSES/ (reuse lint, Debian's reuse).
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

command -v reuse >/dev/null || skip "reuse is not installed"
# Without git, reuse cannot tell the sources from build folders.
git -C "$SRC" rev-parse --is-inside-work-tree >/dev/null 2>&1 || skip "$SRC is not a git work tree"
code=0
(cd "$SRC" && reuse lint) >"$WORK/lint" 2>&1 || code=$?
[ "$code" -eq 0 ] || fail "reuse lint, exit code $code:
$(sed -n '/^# MISSING\|^# BAD\|^# UNUSED\|^# DEPRECATED\|^# READ ERRORS/,/^# SUMMARY/p' "$WORK/lint")"
echo "ok $(grep -i 'files with license information' "$WORK/lint" | sed 's/^[* ]*//')"
