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

# measure SAVER NAME: prints "SHARE MAIN FPS": the share of one core taken by
# the whole process and by its GUI thread alone (the rest is Mesa's rasteriser
# threads), and the frames shown per second (Mesa's HUD, kept invisible, counts the swaps), over the span.
measure() {
    local hud=$work/hud-$2
    mkdir -p "$hud"
    XDG_RUNTIME_DIR=$work/runtime GALLIUM_HUD=fps GALLIUM_HUD_VISIBLE=false GALLIUM_HUD_DUMP_DIR=$hud \
    xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
        "$0" /s & pid=$!
        sleep 1
        read -r -a a < /proc/$pid/stat
        read -r -a m < /proc/$pid/task/$pid/stat
        sleep "$1"
        read -r -a b < /proc/$pid/stat
        read -r -a n < /proc/$pid/task/$pid/stat
        kill $pid; wait $pid 2>/dev/null || true
        ticks=$(getconf CLK_TCK)
        awk -v t=$(( b[13] + b[14] - a[13] - a[14] )) -v g=$(( n[13] + n[14] - m[13] - m[14] )) \
            -v hz="$ticks" -v s="$1" "BEGIN { printf \"%.3f %.3f\", t / hz / s, g / hz / s }"
    ' "$1" "$seconds"
    # The first samples cover start-up; the rest the steady animation.
    awk 'NR > 2 { sum += $1; n++ } END { printf " %.2f\n", n ? sum / n : 0 }' "$hud/fps"
}
mkdir -m 700 "$work/runtime"
read -r share_before main_before fps_before < <(measure "$work/build-before/bin/Vorluna.scr" before)
read -r share_after main_after fps_after < <(measure "$work/build-after/bin/Vorluna.scr" after)
echo "Vorluna.scr /s over ${seconds}s at 1920x1080: share of one core (process, GUI thread), frames shown per second, CPU per frame"
report() {
    awk -v n="$1" -v s="$2" -v g="$3" -v f="$4" \
        'BEGIN { printf "  %-52s %.3f  %.3f  %5.2f fps  %6.1f ms\n", n, s, g, f, (f > 0 ? 1000 * s / f : 0) }'
}
report "before ($before)" "$share_before" "$main_before" "$fps_before"
report "after  ($after)" "$share_after" "$main_after" "$fps_after"
awk -v a="$share_after" -v b="$share_before" 'BEGIN { printf "  share after / before: %.3f\n", a / b }'
