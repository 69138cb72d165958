#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Measures what the running saver costs a user: the CPU time of
# `Vorluna.scr /s` over a fixed span on an Xvfb screen, as a share of one
# core (software OpenGL included, since Mesa runs inside the process), held
# against the display path alone: vorluna-displaypath, which uploads a
# same-size texture with its mipmaps and draws one quad ten times a second,
# computing nothing. Both at 1920x1080 and 3840x2160, each pair side by side
# on two X servers at once, built from the files as they are now.
#   tools/measure-cpu.sh [--seconds N] [--sizes "WxH ..."] [--before REV]
# --before REV also measures the saver as it was at revision REV (built in a
# temporary worktree), for a before/after comparison.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=20
sizes="1920x1080 3840x2160"
before=
while [ $# -gt 0 ]; do
    case $1 in
        --seconds) seconds=${2:?--seconds needs a value}; shift 2 ;;
        --sizes) sizes=${2:?--sizes needs a value}; shift 2 ;;
        --before) before=${2:?--before needs a revision}; shift 2 ;;
        -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "measure-cpu.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
    esac
done
case $seconds in ''|*[!0-9]*|0) echo "measure-cpu.sh: --seconds takes a positive whole number" >&2; exit 2 ;; esac
for size in $sizes; do
    [[ $size =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] || { echo "measure-cpu.sh: bad size '$size' (WxH)" >&2; exit 2; }
done

work=$(mktemp -d)
cleanup() {
    git worktree remove --force "$work/before" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

build() { # build SOURCE_DIR BUILD_DIR TARGET...
    local source=$1 dir=$2
    shift 2
    cmake -S "$source" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
          -DVORLUNA_BUILD_BENCHMARKS=OFF >/dev/null
    cmake --build "$dir" --target "$@" >/dev/null
}

build "$PWD" "$work/build" vorluna vorluna-displaypath
if [ -n "$before" ]; then
    git worktree add --detach "$work/before" "$before" >/dev/null 2>&1
    build "$work/before" "$work/build-before" vorluna
fi

# measure SIZE NAME PROGRAM [ARGS...]: prints "SHARE MAIN FPS": the share of
# one core taken by the whole process and by its GUI thread alone (the rest
# is Mesa's rasteriser threads), and the frames shown per second (Mesa's HUD,
# kept invisible, counts the swaps), over the span.
measure() {
    local size=$1 name=$2
    shift 2
    local hud=$work/hud-$name-$size
    mkdir -p "$hud"
    XDG_RUNTIME_DIR=$work/runtime GALLIUM_HUD=fps GALLIUM_HUD_VISIBLE=false GALLIUM_HUD_DUMP_DIR=$hud \
    xvfb-run -a -s "-screen 0 ${size}x24" bash -c '
        seconds=$1
        shift
        "$@" & pid=$!
        sleep 2
        read -r -a a < /proc/$pid/stat
        read -r -a m < /proc/$pid/task/$pid/stat
        sleep "$seconds"
        read -r -a b < /proc/$pid/stat
        read -r -a n < /proc/$pid/task/$pid/stat
        kill $pid; wait $pid 2>/dev/null || true
        ticks=$(getconf CLK_TCK)
        awk -v t=$(( b[13] + b[14] - a[13] - a[14] )) -v g=$(( n[13] + n[14] - m[13] - m[14] )) \
            -v hz="$ticks" -v s="$seconds" "BEGIN { printf \"%.3f %.3f\", t / hz / s, g / hz / s }"
    ' measure "$seconds" "$@"
    # The first samples cover start-up; the rest the steady animation.
    awk 'NR > 2 { sum += $1; n++ } END { printf " %.2f\n", n ? sum / n : 0 }' "$hud/fps"
}
mkdir -m 700 "$work/runtime"

report() {
    awk -v n="$1" -v s="$2" -v g="$3" -v f="$4" \
        'BEGIN { printf "  %-28s %.3f  %.3f  %5.2f fps  %6.1f ms\n", n, s, g, f, (f > 0 ? 1000 * s / f : 0) }'
}
echo "Over ${seconds}s, side by side on two screens of the same size: share of one core (process, GUI thread), frames shown per second, CPU per frame"
for size in $sizes; do
    # At the same time, so that the machine's other work weighs on both alike.
    measure "$size" saver "$work/build/bin/Vorluna.scr" /s > "$work/saver" &
    saver=$!
    sleep 2 # xvfb-run -a picks its display number by looking: not both at once
    measure "$size" display "$work/build/bin/vorluna-displaypath" > "$work/display" &
    display=$!
    if [ -n "$before" ]; then
        sleep 2
        measure "$size" before "$work/build-before/bin/Vorluna.scr" /s > "$work/before" &
        before_pid=$!
    fi
    wait $saver $display ${before_pid:-}
    read -r share main fps < "$work/saver"
    read -r dshare dmain dfps < "$work/display"
    echo "$size:"
    report "Vorluna.scr /s" "$share" "$main" "$fps"
    report "display path alone" "$dshare" "$dmain" "$dfps"
    if [ -n "$before" ]; then
        read -r bshare bmain bfps < "$work/before"
        report "Vorluna.scr /s at $before" "$bshare" "$bmain" "$bfps"
    fi
    awk -v a="$share" -v b="$dshare" 'BEGIN { printf "  saver / display path: %.3f\n", (b > 0 ? a / b : 0) }'
done
