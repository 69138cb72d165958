# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# tools/test.sh's choice of the Windows build, in a clone elsewhere (no
# ../shared beside it, a remote origin, a home of its own), through its
# --dry-run: without the static Qt archive it reaches the Linux build and
# tests and says in one line how to get the Windows ones; --require-windows
# makes the absence an error; the archive is found in each of its places.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

command -v git >/dev/null || skip "git is not installed"
clone=$WORK/elsewhere/vorluna
mkdir -p "$clone" "$WORK/home"
cp -r "$SRC/tools" "$clone/"
git -C "$clone" init -q
git -C "$clone" remote add origin https://vorluna.invalid/vorluna.git
archive_name=qt5-win64-static.tar.xz

# plan NAME EXPECTED_CODE [VAR=VALUE...] -- TEST_ARGUMENT...: runs the dry run
# in the clone with only the given environment on top of a plain one; its
# output in $WORK/NAME.out and .err.
plan() {
    local name=$1 expected=$2 code=0
    shift 2
    local vars=()
    while [ "$1" != -- ]; do
        vars+=("$1")
        shift
    done
    shift
    env -i PATH="$PATH" HOME="$WORK/home" "${vars[@]}" "$clone/tools/test.sh" --dry-run "$@" \
        >"$WORK/$name.out" 2>"$WORK/$name.err" || code=$?
    [ "$code" = "$expected" ] || fail "$name: exit code $code, not $expected: $(cat "$WORK/$name.out" "$WORK/$name.err")"
}
# expect_linux_tests NAME WINDOWS_BIN: the plan configures with that
# VORLUNA_WINDOWS_BIN, builds, and runs ctest.
expect_linux_tests() {
    grep -qxF -- "+ cmake --preset default -DVORLUNA_WINDOWS_BIN=$2" \
        "$WORK/$1.out" || fail "$1: not configured with VORLUNA_WINDOWS_BIN=$2: $(cat "$WORK/$1.out")"
    grep -q -- '^+ cmake --build --preset default$' "$WORK/$1.out" || fail "$1: no Linux build: $(cat "$WORK/$1.out")"
    grep -q -- '^+ .*ctest --test-dir build ' "$WORK/$1.out" || fail "$1: no tests: $(cat "$WORK/$1.out")"
}
# expect_skip_line NAME: exactly one line about the Windows build, which
# names both ways to get it, and no Windows build planned.
expect_skip_line() {
    [ "$(grep -v "^+ " "$WORK/$1.out" | grep -ci windows)" = 1 ] || fail "$1: not one line on the Windows build: $(cat "$WORK/$1.out")"
    grep -i 'windows build skipped' "$WORK/$1.out" | grep 'tools/build-qt-mingw.sh' | grep -q VORLUNA_QT_ARCHIVE \
        || fail "$1: the skip line names not both ways: $(cat "$WORK/$1.out")"
    expect_linux_tests "$1" ""
}
# expect_windows_build NAME ARCHIVE: the plan builds the Windows programs
# with ARCHIVE, and the Linux tests use them.
expect_windows_build() {
    grep -qxF "test.sh: Windows build with $(realpath "$2")" "$WORK/$1.out" \
        || fail "$1: not built with $2: $(cat "$WORK/$1.out")"
    grep -q -- '^+ ./tools/build-windows.sh build-win ' "$WORK/$1.out" || fail "$1: no Windows build: $(cat "$WORK/$1.out")"
    grep -q -- '^+ ./tools/install-deps.sh .*windows' "$WORK/$1.out" || fail "$1: the Windows build's packages are not installed"
    expect_linux_tests "$1" "$clone/build-win/bin"
}

# --- no archive anywhere ---------------------------------------------------------
plan plain 0 --
expect_skip_line plain
grep -- '^+ ./tools/install-deps.sh' "$WORK/plain.out" | grep -qv windows || fail "plain: the Windows build's packages installed"
echo "ok without the archive: the Linux build and tests, and one line: $(grep -v "^+ " "$WORK/plain.out")"

plan required 1 -- --require-windows
{ grep -q 'tools/build-qt-mingw.sh' "$WORK/required.err" && grep -q VORLUNA_QT_ARCHIVE "$WORK/required.err"; } \
    || fail "required: the error names not both ways: $(cat "$WORK/required.err")"
! grep -q '^+ ' "$WORK/required.out" || fail "required: steps run before the error: $(cat "$WORK/required.out")"
echo "ok --require-windows without the archive: exit code 1 before any step"

plan unit 0 -- -L unit
! grep -v "^+ " "$WORK/unit.out" | grep -qi windows || fail "unit: the Windows build comes up for -L unit: $(cat "$WORK/unit.out")"
expect_linux_tests unit ""
grep -q -- '^+ .*ctest --test-dir build --output-on-failure -L unit$' "$WORK/unit.out" || fail "unit: ctest without -L unit"
echo "ok -L unit: no word of the Windows build"

plan missing_variable 0 VORLUNA_QT_ARCHIVE="$WORK/nowhere/$archive_name" --
expect_skip_line missing_variable
plan missing_variable_required 1 VORLUNA_QT_ARCHIVE="$WORK/nowhere/$archive_name" -- --require-windows
grep -qF "$WORK/nowhere/$archive_name" "$WORK/missing_variable_required.err" \
    || fail "a missing VORLUNA_QT_ARCHIVE is not named: $(cat "$WORK/missing_variable_required.err")"
echo "ok a VORLUNA_QT_ARCHIVE that names no file counts as no archive"

# --- the archive in each of its places -----------------------------------------------
# place NAME PATH [VAR=VALUE...]: an archive at PATH is found, and only there.
place() {
    local name=$1 path=$2
    shift 2
    mkdir -p "$(dirname "$path")"
    echo "a stand-in archive" >"$path"
    plan "$name" 0 "$@" --
    expect_windows_build "$name" "$path"
    rm "$path"
}
place cache "$WORK/home/.cache/vorluna/$archive_name"
place xdg_cache "$WORK/xdg/vorluna/$archive_name" XDG_CACHE_HOME="$WORK/xdg"
place variable "$WORK/qt/any-name.tar.xz" VORLUNA_QT_ARCHIVE="$WORK/qt/any-name.tar.xz"
place shared "$WORK/elsewhere/shared/toolchains/$archive_name"
# A clone of a repository on this machine looks beside that repository.
mkdir -p "$WORK/second"
git -C "$clone" add -A >/dev/null && git -C "$clone" -c user.name=t -c user.email=t@t.invalid commit -qm tools >/dev/null
git clone -q "$clone" "$WORK/second/clone"
clone=$WORK/second/clone
place origin "$WORK/elsewhere/shared/toolchains/$archive_name"
echo "ok the archive is found in the user's cache, XDG_CACHE_HOME, VORLUNA_QT_ARCHIVE, ../shared and beside the origin"
