# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Every shell script of the repository passes shellcheck (Debian's), with
# the project's .shellcheckrc: the scripts by name (*.sh), those run by a
# #! line, and debian/tests' programs.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

command -v shellcheck >/dev/null || skip "shellcheck is not installed"
git -C "$SRC" rev-parse --is-inside-work-tree >/dev/null 2>&1 || skip "$SRC is not a git work tree"
cd "$SRC"
scripts=()
while IFS= read -r file; do
    [ -f "$file" ] || continue
    case $file in
    *.sh) scripts+=("$file") ;;
    debian/tests/control) ;;
    *) head -n1 "$file" | grep -q '^#!.*\bsh\b\|^#!.*bash' && scripts+=("$file") ;;
    esac
done < <(git ls-files)
# The search finds both kinds: a sourced script by name, CI's by its #! line.
[[ " ${scripts[*]} " == *" tests/e2e/lib.sh "*" .ci/run "* || " ${scripts[*]} " == *" .ci/run "*" tests/e2e/lib.sh "* ]] \
    || fail "the scripts found lack lib.sh or .ci/run: ${scripts[*]}"
shellcheck "${scripts[@]}" >"$WORK/report" 2>&1 || fail "shellcheck:
$(cat "$WORK/report")"
# Every disable left in a script says why, on its line.
unexplained=$(grep -n 'shellcheck disable''=' "${scripts[@]}" | grep -v 'disable=[A-Z0-9,]* # .' || true)
[ -z "$unexplained" ] || fail "a disable without its reason on the line:
$unexplained"
echo "ok shellcheck: ${#scripts[@]} scripts clean"
