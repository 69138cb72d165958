#!/usr/bin/env bash
# Measures what the running saver costs a user: the CPU time of
# `Vorluna.scr /s` over a fixed span on a 1920x1080 Xvfb screen, as a share of
# one core (software OpenGL included, since Mesa runs inside the process).
# Compares two revisions, built side by side, in one run:
#   tools/measure-cpu.sh [BEFORE_REV] [AFTER_REV] [SECONDS]
# AFTER_REV "worktree" (the default) means the files as they are now.
set -euo pipefail
cd "$(dirname "$0")/.."

before=${1:-2687fd3f435fcee598a237dac049ac80b0d47d20}
after=${2:-worktree}
seconds=${3:-20}
work=$(mktemp -d)
cleanup() {
    git worktree remove --force "$work/before" >/dev/null 2>&1 || true
    git worktree remove --force "$work/after" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

build() { # build SOURCE_DIR BUILD_DIR
    cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
          -DVORLUNA_BUILD_BENCHMARKS=OFF >/dev/null
    cmake --build "$2" --target vorluna >/dev/null
}

git worktree add --detach "$work/before" "$before" >/dev/null 2>&1
build "$work/before" "$work/build-before"
if [ "$after" = worktree ]; then
    build "$PWD" "$work/build-after"
else
    git worktree add --detach "$work/after" "$after" >/dev/null 2>&1
    build "$work/after" "$work/build-after"
fi

measure() { # measure SAVER -> share of one core
    XDG_RUNTIME_DIR=$work/runtime xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
        "$0" /s & pid=$!
        sleep 1
        read -r -a a < /proc/$pid/stat
        sleep "$1"
        read -r -a b < /proc/$pid/stat
        kill $pid; wait $pid 2>/dev/null || true
        ticks=$(getconf CLK_TCK)
        awk -v t=$(( b[13] + b[14] - a[13] - a[14] )) -v hz="$ticks" -v s="$1" "BEGIN { printf \"%.3f\", t / hz / s }"
    ' "$1" "$seconds"
}
mkdir -m 700 "$work/runtime"
share_before=$(measure "$work/build-before/bin/Vorluna.scr")
share_after=$(measure "$work/build-after/bin/Vorluna.scr")
echo "CPU share of one core over ${seconds}s at 1920x1080:"
echo "  before ($before): $share_before"
echo "  after  ($after): $share_after"
awk -v a="$share_after" -v b="$share_before" 'BEGIN { printf "  after / before: %.3f\n", a / b }'
