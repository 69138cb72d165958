#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Installs, from Debian's archive, the packages for the given purposes that
# are missing; does nothing when all of them are present already.
# Usage: tools/install-deps.sh [--list] PURPOSE...
#   build    debian/control's Build-Depends (those of the unit tests too),
#            through apt-get build-dep
#   run      tools/deps/run: running the built saver (tools/run.sh)
#   test     tools/deps/test: the tests (tools/test.sh)
#   windows  tools/deps/windows: the Windows build (tools/build-windows.sh)
#   release  tools/deps/release: the release packages (tools/release.sh)
#   qt6      tools/deps/qt6: the Qt 6 build (tools/test.sh, tools/run.sh --qt6)
#   cross    tools/deps/cross: the check on another architecture (tools/cross-check.sh)
#   --list   prints the packages, one a line, and installs nothing; for build,
#            the Build-Depends as dpkg reads them (needs dpkg-dev)
set -euo pipefail
cd "$(dirname "$0")/.."

list=0
if [ "${1:-}" = --list ]; then
    list=1
    shift
fi
[ $# -gt 0 ] || { echo "usage: tools/install-deps.sh [--list] build|run|test|windows|release|qt6|cross..." >&2; exit 2; }

# build_depends: the packages of debian/control's Build-Depends as dpkg's
# own parser reads them, for this architecture and the profiles in
# DEB_BUILD_PROFILES (as dpkg-checkbuilddeps and apt-get build-dep take
# them), one a line; alternatives on one line, joined by " | ".
build_depends() {
    perl -MDpkg::Control::Info -MDpkg::Deps -MDpkg::BuildProfiles=get_build_profiles -e '
        my $source = Dpkg::Control::Info->new("debian/control")->get_source();
        my $deps = deps_parse($source->{"Build-Depends"}, build_dep => 1,
                              reduce_restrictions => 1, build_profiles => [get_build_profiles()]);
        foreach my $dep ($deps->get_deps()) {
            my @choices = $dep->isa("Dpkg::Deps::OR") ? $dep->get_deps() : ($dep);
            print join(" | ", map { $_->{package} } @choices), "\n";
        }'
}

# build_satisfied: whether apt-get build-dep would install nothing: the
# Build-Depends as dpkg-checkbuilddeps judges them (dpkg-dev, which
# debhelper brings), and build-essential, which apt-get build-dep adds.
build_satisfied() {
    command -v dpkg-checkbuilddeps >/dev/null && dpkg-checkbuilddeps debian/control 2>/dev/null \
        && installed build-essential
}

# installed PACKAGE: whether dpkg has PACKAGE installed.
installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'ok installed'
}

build=0
packages=()
for purpose in "$@"; do
    case $purpose in
    build) build=1 ;;
    run | test | windows | release | qt6 | cross) mapfile -t -O ${#packages[@]} packages < <(sed 's/#.*//; s/[[:space:]]//g' "tools/deps/$purpose" | grep .) ;;
    *) echo "install-deps.sh: no purpose '$purpose' (build, run, test, windows, release, qt6, cross)" >&2; exit 2 ;;
    esac
done
[ ${#packages[@]} -eq 0 ] || mapfile -t packages < <(printf '%s\n' "${packages[@]}" | awk '!seen[$0]++')
if [ "$list" = 1 ]; then
    if [ "$build" = 1 ]; then
        perl -MDpkg::Deps -e 1 2>/dev/null || { echo "install-deps.sh: --list build reads debian/control with dpkg's parser: install dpkg-dev" >&2; exit 1; }
        build_depends
    fi
    [ ${#packages[@]} -eq 0 ] || printf '%s\n' "${packages[@]}"
    exit 0
fi

missing=()
for package in "${packages[@]}"; do
    installed "$package" || missing+=("$package")
done
build_missing=0
[ "$build" = 0 ] || build_satisfied || build_missing=1
[ ${#missing[@]} -eq 0 ] && [ "$build_missing" = 0 ] && exit 0

sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get update -qq
if [ "$build_missing" = 1 ]; then
    echo "Installing: debian/control's Build-Depends"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq ./ >/dev/null
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi
