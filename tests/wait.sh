# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# The one wait of the test scripts: they wait for events, never for times.
# Sourced, not run.

# wait_until SECONDS COMMAND...: runs COMMAND (a function may set variables)
# until it succeeds, 50 ms apart; returns 1 when it has not within SECONDS.
wait_until() {
    local deadline=$(($(now_ns) + $1 * 1000000000))
    shift
    until "$@"; do
        (($(now_ns) < deadline)) || return 1
        sleep 0.05
    done
}

# now_ns: the time in nanoseconds, as date +%s%N prints it, without a process.
now_ns() {
    local micro=${EPOCHREALTIME//[!0-9]/}
    echo "${micro}000"
}
