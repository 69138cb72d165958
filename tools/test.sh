#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Installs what is missing, builds everything (the Windows executable too,
# where the static Qt for MinGW-w64 is found), warnings as errors, and runs
# the tests. Arguments go to ctest: for example "-L unit" runs only the fast
# Qt Test programs (CONTRIBUTING.md: Tests).
# Usage: tools/test.sh [--require-windows] [--dry-run] [CTEST_ARGUMENT...]
#   --require-windows  without the static Qt (tools/qt-archive.sh) fail rather
#                      than leave the Windows build out (CI passes it)
#   --dry-run          print the steps instead of running them
set -euo pipefail
cd "$(dirname "$0")/.."

require_windows=0
dry_run=0
while [ $# -gt 0 ]; do
    case $1 in
    --require-windows) require_windows=1 ;;
    --dry-run) dry_run=1 ;;
    *) break ;;
    esac
    shift
done

# step COMMAND...: runs a step, or prints it in a dry run.
step() {
    if [ "$dry_run" = 1 ]; then
        echo "+ $*"
    else
        "$@"
    fi
}

# needs_windows_build ARGS...: whether the ctest arguments can select a test
# labelled wine, the tests of the cross-built Vorluna.scr among them, or
# package, the tests of the Windows zip and installer.
needs_windows_build() {
    local selected=1 included=0
    while [ $# -gt 0 ]; do
        case $1 in
        -L | --label-regex)
            included=1
            [[ wine =~ ${2:-} || package =~ ${2:-} ]] && selected=0 ;;
        -LE | --label-exclude)
            [[ wine =~ ${2:-} && package =~ ${2:-} ]] && return 1 ;;
        esac
        shift
    done
    [ "$included" = 0 ] || [ "$selected" = 0 ]
}

# The Windows build needs the static Qt archive. Without it, a clone from
# anywhere still runs every Linux test: the tests of the Windows programs
# report themselves skipped (an empty VORLUNA_WINDOWS_BIN, so that an earlier
# build-win/ is not taken for this tree's).
windows_bin=
purposes=(build test release qt6)
if needs_windows_build "$@"; then
    if archive=$(./tools/qt-archive.sh 2>/dev/null); then
        windows_bin=$PWD/build-win/bin
        purposes+=(windows)
        echo "test.sh: Windows build with $archive"
    elif [ "$require_windows" = 1 ]; then
        ./tools/qt-archive.sh >/dev/null || true
        echo "test.sh: the Windows build is required (--require-windows)" >&2
        exit 1
    else
        echo "test.sh: Windows build skipped, its tests report themselves skipped: no static Qt for MinGW-w64 (make it once with tools/build-qt-mingw.sh, or name the archive in VORLUNA_QT_ARCHIVE)"
    fi
fi

step ./tools/install-deps.sh "${purposes[@]}"
# No more build jobs than cores (Ninja would run two more); CMake's own
# variable, so it holds for every build below and can be set from outside.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
if [ -n "$windows_bin" ]; then
    # The Windows Vorluna.scr and test programs: they run under Wine with the others.
    step ./tools/build-windows.sh build-win -DVORLUNA_WERROR=ON
fi
step cmake --preset default -DVORLUNA_WINDOWS_BIN="$windows_bin"
step cmake --build --preset default

# other_builds: a full run's two other configurations, each in a folder of
# its own:
# - Qt 6 beside Qt 5 (CONTRIBUTING.md): its unit tests, two end-to-end tests
#   of its frames on screen, and its frames against the Qt 5 build's;
# - the core library and the unit tests built with AddressSanitizer and
#   UndefinedBehaviorSanitizer, where any report ends the test that made it,
#   and fails. Leaks are checked in the tests that load no GL driver (the
#   options are the tests' own, tests/CMakeLists.txt).
# Chained, so that it fails at its first failing step wherever it is called.
other_builds() {
    step cmake --preset qt6 -DVORLUNA_REFERENCE_BIN="$PWD/build/bin" &&
        step cmake --build --preset qt6 &&
        step cmake --preset asan &&
        step cmake --build --preset asan
}

XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
builds_log=$XDG_RUNTIME_DIR/other-builds.log
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
# Tests run side by side: every test that needs an X server starts one of its
# own, and those that share something hold a lock on it (tests/CMakeLists.txt).
# Most of them wait on X servers, Wine and hosts more than they compute, so
# twice as many as cores; CTest's own variable sets another number.
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(($(nproc) * 2))}
# In a full run the other two builds go on meanwhile, at a lower priority:
# the tests wait on servers, Wine and hosts much of the time, and the
# compiler takes what they leave.
builds=
if [ $# -eq 0 ]; then
    if [ "$dry_run" = 1 ]; then
        other_builds
    else
        # A process group of their own (job control), to be stopped as one.
        set -m
        (
            renice -n 10 -p "$BASHPID" >/dev/null 2>&1 || true
            other_builds
        ) >"$builds_log" 2>&1 &
        builds=$!
        set +m
    fi
fi
tests=0
step ctest --test-dir build --output-on-failure "$@" || tests=$?
if [ -n "$builds" ]; then
    built=0
    if kill -0 "$builds" 2>/dev/null; then
        # The tests are done and the builds are not: at a low priority beside
        # other busy work they would barely move, and a process may not raise
        # its priority again. They stop, and go on where they stopped (Ninja
        # keeps what was built) at the usual priority.
        kill -TERM -- "-$builds" 2>/dev/null || true
        wait "$builds" 2>/dev/null || true
        other_builds >>"$builds_log" 2>&1 || built=$?
    else
        wait "$builds" || built=$?
    fi
    if [ "$built" != 0 ]; then
        tail -n 60 "$builds_log" >&2
        echo "test.sh: the Qt 6 or the sanitizer build failed (above)" >&2
        exit 1
    fi
fi
[ "$tests" = 0 ] || exit "$tests"
if [ $# -eq 0 ]; then
    step ctest --test-dir build-qt6 --output-on-failure -R '^(tst_.*|saver_mode|preview_mode|frames_across_builds)$'
    step ctest --test-dir build-asan --output-on-failure -L unit
fi
