#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Installs, from Debian's archive, the packages for the given purposes that
# are missing; does nothing when all of them are present already.
# Usage: tools/install-deps.sh [--list] PURPOSE...
#   build    debian/control's Build-Depends (those of the unit tests too)
#   run      tools/deps/run: running the built saver (tools/run.sh)
#   test     tools/deps/test: the tests (tools/test.sh)
#   windows  tools/deps/windows: the Windows build (tools/build-windows.sh)
#   release  tools/deps/release: the release packages (tools/release.sh)
#   qt6      tools/deps/qt6: the Qt 6 build (tools/test.sh, tools/run.sh --qt6)
#   cross    tools/deps/cross: the check on another architecture (tools/cross-check.sh)
#   --list   prints the packages, one a line, and installs nothing
set -euo pipefail
cd "$(dirname "$0")/.."

list=0
if [ "${1:-}" = --list ]; then
    list=1
    shift
fi
[ $# -gt 0 ] || { echo "usage: tools/install-deps.sh [--list] build|run|test|windows|release|qt6|cross..." >&2; exit 2; }

# build_depends: the packages of debian/control's Build-Depends, the first of
# each set of alternatives, without versions or build profiles; debhelper for
# the debhelper-compat level it provides.
build_depends() {
    sed -n '/^Build-Depends:/,/^[^ ]/p' debian/control | sed '$!b; /^[^ ]/d' \
        | sed 's/^Build-Depends://' | tr ',' '\n' \
        | sed 's/|.*//; s/([^)]*)//g; s/<[^>]*>//g; s/\[[^]]*\]//g; s/[[:space:]]//g' | grep . \
        | sed 's/^debhelper-compat$/debhelper/'
}

packages=()
for purpose in "$@"; do
    case $purpose in
    build) mapfile -t -O ${#packages[@]} packages < <(build_depends) ;;
    run | test | windows | release | qt6 | cross) mapfile -t -O ${#packages[@]} packages < <(sed 's/#.*//; s/[[:space:]]//g' "tools/deps/$purpose" | grep .) ;;
    *) echo "install-deps.sh: no purpose '$purpose' (build, run, test, windows, release, qt6, cross)" >&2; exit 2 ;;
    esac
done
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | awk '!seen[$0]++')
if [ "$list" = 1 ]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
