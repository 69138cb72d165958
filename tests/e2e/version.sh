# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# --version on Linux: one line "Vorluna VERSION" with the project's version
# (VORLUNA_VERSION, from CMake), exit code 0, and no display needed.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

expected="Vorluna ${VORLUNA_VERSION:?project version}"
code=0
env -u DISPLAY -u WAYLAND_DISPLAY "$BIN/Vorluna.scr" --version >"$WORK/out" 2>"$WORK/err" || code=$?
[ "$code" -eq 0 ] || fail "--version: exit code $code; $(cat "$WORK/err")"
[ "$(cat "$WORK/out")" = "$expected" ] || fail "--version printed '$(cat "$WORK/out")', not '$expected'"
[ "$(wc -l <"$WORK/out")" -eq 1 ] || fail "--version printed more than one line"
[ ! -s "$WORK/err" ] || fail "--version wrote to stderr: $(cat "$WORK/err")"
echo "ok --version prints '$expected' without a display"
