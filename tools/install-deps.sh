#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Installs, from Debian's archive, every package the build and the tests use.
# Does nothing when all of them are present already.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkgconf qtbase5-dev libqt5x11extras5-dev libgl-dev libxcb1-dev libbenchmark-dev
    # running under X11 with software OpenGL
    xvfb xauth libgl1-mesa-dri x11-utils x11-xserver-utils xdotool imagemagick
    xserver-xorg-core xserver-xorg-video-dummy
    # tools/measure-startup.sh's probe (tools/startprobe.cpp)
    libxcb-damage0-dev libxcb-xtest0-dev
    # the Linux screen-saver hosts, and the checks of their entries
    xscreensaver xscreensaver-data xscreensaver-gl xsecurelock libxml2-utils desktop-file-utils man-db strace
    mate-screensaver marco mate-settings-daemon-common weston qtwayland5
    # the Windows build and its tests
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 xz-utils
    # the release packages (tools/release.sh) and their tests
    dpkg-dev lintian nsis zip unzip icoutils
)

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
