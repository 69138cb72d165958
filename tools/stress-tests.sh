#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Runs tests of a build several times in a row while two busy processes run
# beside them, as on a machine shared with a parallel build: stress-ng
# --cpu 2 where it is installed, else two shell loops. Each test runs N
# times before the next; every run's output is kept, and a table at the end
# says how often each test passed, failed or skipped. Ends with 1 when any
# run failed. The logs go to DIR/stress-logs/TEST-RUN.log.
# Usage: tools/stress-tests.sh [--runs N] [--build DIR] [--no-load] [TEST...]
#   --runs N     runs of each test (5)
#   --build DIR  the configured build folder (build)
#   --no-load    no busy processes, for a comparison
#   TEST...      test names, as ctest -N lists them (every e2e and host test)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=5
build=build
load=1
while [ $# -gt 0 ]; do
    case $1 in
    --runs | --build)
        [ $# -ge 2 ] || { echo "stress-tests.sh: $1 needs a value" >&2; exit 2; }
        if [ "$1" = --runs ]; then runs=$2; else build=$2; fi
        shift 2 ;;
    --no-load) load=0; shift ;;
    -h | --help) sed -n '4,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "stress-tests.sh: unknown option '$1' (see --help)" >&2; exit 2 ;;
    *) break ;;
    esac
done
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "stress-tests.sh: --runs takes a positive number, not '$runs'" >&2; exit 2; }
[ -f "$build/CTestTestfile.cmake" ] || { echo "stress-tests.sh: $build is no configured build (tools/test.sh makes build/)" >&2; exit 2; }

# listed LABEL-REGEX: the names of the build's tests, those of the labels given if any.
listed() {
    ctest --test-dir "$build" -N ${1:+-L "$1"} | sed -n 's/^ *Test *#[0-9]*: //p'
}
tests=("$@")
if [ ${#tests[@]} -eq 0 ]; then
    mapfile -t tests < <(listed '^(e2e|host)$')
fi
for test in "${tests[@]}"; do
    listed | grep -qxF -- "$test" || { echo "stress-tests.sh: the build has no test '$test'" >&2; exit 2; }
done
[ ${#tests[@]} -gt 0 ] || { echo "stress-tests.sh: no tests to run" >&2; exit 2; }

logs=$build/stress-logs
mkdir -p "$logs"
for test in "${tests[@]}"; do
    rm -f "$logs/$test"-[0-9]*.log
done

busy=()
stop_load() {
    local pid
    for pid in "${busy[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    busy=()
}
trap stop_load EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
if [ "$load" = 1 ]; then
    if command -v stress-ng >/dev/null; then
        stress-ng --cpu 2 --quiet &
        busy+=($!)
        what="stress-ng --cpu 2"
    else
        sh -c 'while :; do :; done' &
        busy+=($!)
        sh -c 'while :; do :; done' &
        busy+=($!)
        what="two shell loops"
    fi
    echo "stress-tests.sh: $runs runs of each of ${#tests[@]} tests beside $what"
else
    echo "stress-tests.sh: $runs runs of each of ${#tests[@]} tests, no load"
fi

failed_any=0
report=()
for test in "${tests[@]}"; do
    passed=0 failed=0 skipped=0 failures=
    for ((run = 1; run <= runs; run++)); do
        log=$logs/$test-$run.log
        start=$SECONDS
        code=0
        ctest --test-dir "$build" -R "^$test\$" --output-on-failure >"$log" 2>&1 || code=$?
        took=$((SECONDS - start))
        if [ "$code" -eq 0 ] && grep -q '\*\*\*Skipped' "$log"; then
            result=skipped skipped=$((skipped + 1))
        elif [ "$code" -eq 0 ] && grep -q '100% tests passed' "$log"; then
            result=passed passed=$((passed + 1))
        else
            result=FAILED failed=$((failed + 1)) failures+=" $run"
        fi
        echo "$test run $run: $result (${took}s)"
    done
    [ "$failed" -eq 0 ] || failed_any=1
    report+=("$(printf '%-24s %d passed, %d failed%s, %d skipped' "$test" "$passed" "$failed" \
        "${failures:+ (runs$failures: $logs/$test-N.log)}" "$skipped")")
done

echo
printf '%s\n' "${report[@]}"
exit "$failed_any"
