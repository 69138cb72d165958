#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Measures what a user feels of the saver's start and end, side by side with
# a stock XScreenSaver GL hack on the same private Xvfb screen, the two taking
# turns (saver, hack, saver, hack, ...) so that the machine's other work
# weighs on both alike; prints the medians (and the spread) as a markdown table.
#   tools/measure-startup.sh [--turns N] [--sizes "WxH ..."] [--early-sizes "WxH ..."]
#                            [--early-ms "MS ..."] [--saver PROGRAM] [--hack "PROGRAM ARGS"]
#                            [--steady MS]
# Measured by vorluna-startprobe (tools/startprobe.cpp), every time from the
# exec: the first picture (the first non-black pixel on screen, seen through
# DAMAGE), the first complete picture (the top and the bottom row of the
# screen both non-black: the saver's picture is then whole whichever way it
# is drawn; the hack's, double-buffered OpenGL on a black background, is whole
# from its first picture, which stands for it), a key (XTEST) half a second
# after the picture until the process is reaped, SIGTERM after --steady ms
# (3000) of animation until it is reaped, and at the --early-sizes SIGTERM
# at each of the --early-ms times after the exec (300). Defaults: 5 turns,
# 1920x1080 and 3840x2160, early 3840x2160 and 7680x4320, the saver built from
# this tree (build/bin/Vorluna.scr /s), the hack superquadrics --root.
# The environment passes through: VORLUNA_DISPLAY=raster or gl picks the
# saver's display back-end; `env -u XDG_RUNTIME_DIR -u DBUS_SESSION_BUS_ADDRESS`
# gives the minimal environment some hosts start savers in.
set -euo pipefail
cd "$(dirname "$0")/.."

turns=5
sizes="1920x1080 3840x2160"
early_sizes="3840x2160 7680x4320"
saver=
hack="/usr/libexec/xscreensaver/superquadrics --root"
steady=3000
early_ms=300
while [ $# -gt 0 ]; do
    case $1 in
        --turns) turns=${2:?--turns needs a value}; shift 2 ;;
        --sizes) sizes=${2?--sizes needs a value}; shift 2 ;;
        --early-sizes) early_sizes=${2?--early-sizes needs a value}; shift 2 ;;
        --saver) saver=${2:?--saver needs a program}; shift 2 ;;
        --hack) hack=${2:?--hack needs a command}; shift 2 ;;
        --steady) steady=${2:?--steady needs a value}; shift 2 ;;
        --early-ms) early_ms=${2:?--early-ms needs a value}; shift 2 ;;
        -h|--help) sed -n '2,24p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "measure-startup.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
    esac
done
case $turns in ''|*[!0-9]*|0) echo "measure-startup.sh: --turns takes a positive whole number" >&2; exit 2 ;; esac
case $steady in ''|*[!0-9]*) echo "measure-startup.sh: --steady takes milliseconds" >&2; exit 2 ;; esac
for ms in $early_ms; do
    case $ms in ''|*[!0-9]*) echo "measure-startup.sh: --early-ms takes milliseconds" >&2; exit 2 ;; esac
done
for size in $sizes $early_sizes; do
    [[ $size =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] || { echo "measure-startup.sh: bad size '$size' (WxH)" >&2; exit 2; }
done
read -r -a hack_command <<<"$hack"
[ -x "${hack_command[0]}" ] || { echo "measure-startup.sh: no hack at ${hack_command[0]} (xscreensaver-gl)" >&2; exit 2; }

cmake --preset default >/dev/null
if [ -z "$saver" ]; then
    cmake --build build --target vorluna vorluna-startprobe >/dev/null
    saver=$PWD/build/bin/Vorluna.scr
else
    cmake --build build --target vorluna-startprobe >/dev/null
fi
probe=$PWD/build/bin/vorluna-startprobe
[ -x "$saver" ] || { echo "measure-startup.sh: no saver at $saver" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=
stop_xvfb() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=
    fi
}
cleanup() {
    # The probe reaps (or kills) its program before it ends; the probe itself
    # runs in the foreground, so only the X server can be left.
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# start_xvfb WxH: a private X server with one screen of that size; sets DISPLAY.
start_xvfb() {
    stop_xvfb
    : >"$work/displayfd"
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$1x24" 3>"$work/displayfd" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 200); do
        [ -s "$work/displayfd" ] && break
        sleep 0.05
    done
    [ -s "$work/displayfd" ] || { echo "measure-startup.sh: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
    DISPLAY=:$(head -n1 "$work/displayfd")
    export DISPLAY
}

# run NAME KEY PROBE-ARGS... -- PROGRAM...: one probe run; appends the
# probe's line to $work/NAME-KEY. The program's own output goes to
# $work/NAME.log (the last run's).
run() {
    local name=$1 key=$2 line
    shift 2
    line=$("$probe" --timeout 20 "$@" 2>"$work/$name.log") || true
    [ -n "$line" ] || { echo "measure-startup.sh: the probe failed: $(cat "$work/$name.log")" >&2; exit 1; }
    echo "$line" >>"$work/$name-$key"
}

# stat FILE FIELD: "median (min–max)" of FIELD over FILE's lines, "lost N"
# appended for the turns where it is missing (the program never got there or
# had to be killed), and how the runs ended when not all alike by exit code 0
# or SIGTERM ("status=..." counts); "—" when there is no file.
stat() {
    [ -f "$1" ] || { echo "—"; return; }
    awk -v f="$2" '
        { v = ""; for (i = 1; i <= NF; i++) if (index($i, f "=") == 1) v = substr($i, length(f) + 2)
          if (v == "-" || v == "" || $0 ~ /status=killed/) lost++; else x[++n] = v + 0 }
        { s = $0; sub(/.*status=/, "", s); sub(/ .*/, "", s); status[s]++; if (s != "0" && s != "sig:15") odd = 1 }
        END {
            tally = ""
            if (odd) for (s in status) tally = tally sprintf(", status=%s ×%d", s, status[s])
            if (n == 0) { printf "lost %d%s", lost, tally; exit }
            for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (x[j] < x[i]) { t = x[i]; x[i] = x[j]; x[j] = t }
            m = n % 2 ? x[(n + 1) / 2] : (x[n / 2] + x[n / 2 + 1]) / 2
            printf "%.0f (%.0f–%.0f)", m, x[1], x[n]
            if (lost) printf ", lost %d", lost
            printf "%s", tally
        }' "$1"
}

median() { # median FILE FIELD: the bare median, or nothing
    [ -f "$1" ] || return 0
    awk -v f="$2" '
        { for (i = 1; i <= NF; i++) if (index($i, f "=") == 1) { v = substr($i, length(f) + 2); if (v != "-" && $0 !~ /status=killed/) x[++n] = v + 0 } }
        END { if (!n) exit
              for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (x[j] < x[i]) { t = x[i]; x[i] = x[j]; x[j] = t }
              print n % 2 ? x[(n + 1) / 2] : (x[n / 2] + x[n / 2 + 1]) / 2 }' "$1"
}

ratio() { # ratio A B
    [ -n "$1" ] && [ -n "$2" ] && awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "—" }' || echo "—"
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for size in $sizes; do
    start_xvfb "$size"
    for _ in $(seq "$turns"); do
        run saver "picture-$size" --term-after-complete 0 -- "$saver" /s
        run hack "picture-$size" -- "${hack_command[@]}"
        run saver "key-$size" --key-after-picture 500 -- "$saver" /s
        run saver "term-$size" --term-after-picture "$steady" -- "$saver" /s
        run hack "term-$size" --term-after-picture "$steady" -- "${hack_command[@]}"
    done
done
for size in $early_sizes; do
    start_xvfb "$size"
    for _ in $(seq "$turns"); do
        for ms in $early_ms; do
            run saver "early-$size-$ms" --term-after-exec "$ms" -- "$saver" /s
            run hack "early-$size-$ms" --term-after-exec "$ms" -- "${hack_command[@]}"
        done
    done
done
stop_xvfb
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

echo "Start and end, ms, median (min–max) of $turns turns side by side on one Xvfb screen;"
echo "saver: \`$saver /s\`${VORLUNA_DISPLAY:+ with VORLUNA_DISPLAY=$VORLUNA_DISPLAY}; hack: \`$hack\`;"
echo "load average before: $load_before, after: $load_after ($(nproc) cores)."
echo
echo "| | size | saver | hack | saver ÷ hack |"
echo "|---|---|---|---|---|"
for size in $sizes; do
    s=$work/saver-picture-$size h=$work/hack-picture-$size
    echo "| exec → window mapped | $size | $(stat "$s" map) | — | |"
    echo "| exec → first picture | $size | $(stat "$s" picture) | $(stat "$h" picture) | $(ratio "$(median "$s" picture)" "$(median "$h" picture)") |"
    echo "| exec → first complete picture | $size | $(stat "$s" complete) | $(stat "$h" picture) | $(ratio "$(median "$s" complete)" "$(median "$h" picture)") |"
    echo "| key → exit | $size | $(stat "$work/saver-key-$size" latency) | — | |"
    s=$work/saver-term-$size h=$work/hack-term-$size
    echo "| SIGTERM → exit, after ${steady} ms | $size | $(stat "$s" latency) | $(stat "$h" latency) | $(ratio "$(median "$s" latency)" "$(median "$h" latency)") |"
done
for size in $early_sizes; do
    for ms in $early_ms; do
        s=$work/saver-early-$size-$ms h=$work/hack-early-$size-$ms
        echo "| SIGTERM $ms ms after exec → exit | $size | $(stat "$s" latency) | $(stat "$h" latency) | $(ratio "$(median "$s" latency)" "$(median "$h" latency)") |"
    done
done
for name in saver hack; do
    if [ -s "$work/$name.log" ]; then
        echo
        echo "The $name printed (last run): $(head -c 300 "$work/$name.log" | tr '\n' ' ')"
    fi
done
