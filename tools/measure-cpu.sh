#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Measures what the running saver costs a user: the CPU time of
# `Vorluna.scr /s` over a fixed span on an Xvfb screen, as a share of one
# core (software OpenGL included, since Mesa runs inside the process), held
# against the display path alone: vorluna-displaypath, which uploads a
# same-size texture with its mipmaps and draws one quad ten times a second,
# computing nothing. The saver runs once per display back-end asked for
# (VORLUNA_DISPLAY=raster, then gl; "auto" leaves the choice to the saver),
# each run side by side with a run of the display path on a second X server,
# at 1920x1080 and 3840x2160, built from the files as they are now.
#   tools/measure-cpu.sh [--seconds N] [--sizes "WxH ..."] [--displays "raster gl auto"]
#                        [--bin DIR] [--before REV] [--beside DIR]
# --bin DIR measures DIR's Vorluna.scr and vorluna-displaypath instead of
# building them (only the frame counter is built); --before REV also
# measures the saver as it was at revision REV (built in a temporary
# worktree, with the environment as it is), for a before/after comparison;
# --beside DIR also measures DIR's Vorluna.scr, another build (the Qt 6 one,
# build-qt6/bin), after the saver with each back-end.
# Frames shown are counted from outside, back-end alike: the area the X
# server reports drawn on the screen (DAMAGE) over the screen's area
# (vorluna-startprobe --count-screens), both programs drawing their whole
# window each frame.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=20
sizes="1920x1080 3840x2160"
displays="raster gl"
bin=
before=
beside=
while [ $# -gt 0 ]; do
    case $1 in
        --seconds) seconds=${2:?--seconds needs a value}; shift 2 ;;
        --sizes) sizes=${2:?--sizes needs a value}; shift 2 ;;
        --displays) displays=${2:?--displays needs a value}; shift 2 ;;
        --bin) bin=${2:?--bin needs a folder}; shift 2 ;;
        --before) before=${2:?--before needs a revision}; shift 2 ;;
        --beside) beside=$(cd "${2:?--beside needs a folder}" && pwd); shift 2 ;;
        -h|--help) sed -n '2,25p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "measure-cpu.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
    esac
done
case $seconds in ''|*[!0-9]*|0) echo "measure-cpu.sh: --seconds takes a positive whole number" >&2; exit 2 ;; esac
for size in $sizes; do
    [[ $size =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] || { echo "measure-cpu.sh: bad size '$size' (WxH)" >&2; exit 2; }
done
for display in $displays; do
    case $display in raster|gl|auto) ;; *) echo "measure-cpu.sh: bad display '$display' (raster, gl or auto)" >&2; exit 2 ;; esac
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

if [ -n "$bin" ]; then
    build "$PWD" "$work/build" vorluna-startprobe
    saver=$(cd "$bin" && pwd)/Vorluna.scr
    displaypath=$(cd "$bin" && pwd)/vorluna-displaypath
    [ -x "$saver" ] && [ -x "$displaypath" ] || { echo "measure-cpu.sh: no Vorluna.scr and vorluna-displaypath in $bin" >&2; exit 2; }
else
    build "$PWD" "$work/build" vorluna vorluna-displaypath vorluna-startprobe
    saver=$work/build/bin/Vorluna.scr
    displaypath=$work/build/bin/vorluna-displaypath
fi
counter=$work/build/bin/vorluna-startprobe
if [ -n "$before" ]; then
    git worktree add --detach "$work/before" "$before" >/dev/null 2>&1
    build "$work/before" "$work/build-before" vorluna
fi

# measure SIZE PROGRAM [ARGS...]: prints "SHARE MAIN FPS PEAK": the share of
# one core taken by the whole process and by its GUI thread alone (the rest is
# Mesa's rasteriser threads), and the frames shown per second, over the span
# after the first two seconds (start-up); and the process's peak resident
# memory, MiB.
measure() {
    local size=$1
    shift
    # shellcheck disable=SC2016 # the inner shell's own script, its variables its own
    XDG_RUNTIME_DIR=$work/runtime xvfb-run -a -s "-screen 0 ${size}x24" bash -c '
        seconds=$1 counter=$2
        shift 2
        "$@" & pid=$!
        sleep 2
        "$counter" --count-screens "$seconds" > "$XDG_RUNTIME_DIR/screens.$$" & count=$!
        read -r -a a < /proc/$pid/stat
        read -r -a m < /proc/$pid/task/$pid/stat
        sleep "$seconds"
        read -r -a b < /proc/$pid/stat
        read -r -a n < /proc/$pid/task/$pid/stat
        peak=$(sed -n "s/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p" /proc/$pid/status)
        wait $count || true
        kill $pid; wait $pid 2>/dev/null || true
        ticks=$(getconf CLK_TCK)
        screens=$(sed -n "s/^screens=//p" "$XDG_RUNTIME_DIR/screens.$$")
        rm -f "$XDG_RUNTIME_DIR/screens.$$"
        awk -v t=$(( b[13] + b[14] - a[13] - a[14] )) -v g=$(( n[13] + n[14] - m[13] - m[14] )) \
            -v hz="$ticks" -v s="$seconds" -v f="${screens:-0}" -v p="${peak:-0}" \
            "BEGIN { printf \"%.3f %.3f %.2f %.0f\\n\", t / hz / s, g / hz / s, f / s, p / 1024 }"
    ' measure "$seconds" "$counter" "$@"
}
mkdir -m 700 "$work/runtime"

# report SIZE NAME SHARE MAIN FPS PEAK [DISPLAY_PATH_SHARE DISPLAY_PATH_FPS]: one
# table row; beside the display path, the saver's share over its share, and
# its CPU a frame over the display path's (the steadier of the two when the
# machine cannot keep both at their ten frames a second).
report() {
    awk -v z="$1" -v n="$2" -v s="$3" -v g="$4" -v f="$5" -v r="$6" -v d="${7:-}" -v df="${8:-}" 'BEGIN {
        printf "| %s | %s | %.3f | %.3f | %.2f | %s | %s MiB | %s | %s |\n", z, n, s, g, f,
            (f > 0 ? sprintf("%.1f ms", 1000 * s / f) : "—"), r, (d > 0 ? sprintf("%.3f", s / d) : ""),
            (d > 0 && f > 0 && df > 0 ? sprintf("%.3f", (s / f) / (d / df)) : "") }'
}
# pair SIZE NAME ENV...: the saver (with ENV) and the display path side by
# side, at the same time, so that the machine's other work weighs on both
# alike; prints their two table rows. PROGRAM, when set, runs instead of the
# saver.
pair() {
    local size=$1 name=$2 program=${PROGRAM:-$saver}
    shift 2
    if [ "$name" = before ]; then program=$work/build-before/bin/Vorluna.scr; fi
    measure "$size" env "$@" "$program" /s > "$work/saver" &
    local saver_pid=$!
    sleep 2 # xvfb-run -a picks its display number by looking: not both at once
    measure "$size" "$displaypath" > "$work/display" &
    local display_pid=$!
    wait $saver_pid $display_pid
    local share main fps peak dshare dmain dfps dpeak label
    read -r share main fps peak < "$work/saver"
    read -r dshare dmain dfps dpeak < "$work/display"
    case $name in
        before) label="\`Vorluna.scr /s\` at $before" ;;
        auto) label="\`Vorluna.scr /s\`, back-end of its choice" ;;
        *) label="\`Vorluna.scr /s\`, VORLUNA_DISPLAY=$name" ;;
    esac
    if [ -n "${PROGRAM:-}" ]; then label=${label/Vorluna.scr/$PROGRAM}; fi
    report "$size" "$label" "$share" "$main" "$fps" "$peak" "$dshare" "$dfps"
    report "$size" "display path alone, beside it" "$dshare" "$dmain" "$dfps" "$dpeak"
}

echo "Over ${seconds}s each, a saver run and a display-path run side by side on two Xvfb screens of the same size;"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)."
echo
echo "| size | program | share of one core: process | of which the GUI thread | frames shown a second | CPU a frame | peak resident | share ÷ display path's | CPU a frame ÷ display path's |"
echo "|---|---|---|---|---|---|---|---|---|"
for size in $sizes; do
    for display in $displays; do
        for other in "" ${beside:+"$beside/Vorluna.scr"}; do
            case $display in
                auto) PROGRAM=$other pair "$size" auto -u VORLUNA_DISPLAY ;;
                *) PROGRAM=$other pair "$size" "$display" VORLUNA_DISPLAY="$display" ;;
            esac
        done
    done
    if [ -n "$before" ]; then
        pair "$size" before
    fi
done
echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)."
