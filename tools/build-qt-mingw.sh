#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Rebuilds, from Debian 12's own Qt source, the static Qt 5.15.8 (qtbase) for
# the x86_64 MinGW-w64 target that tools/build-windows.sh links Vorluna.scr
# against, and packs it as the archive that script unpacks. This is the
# recipe behind the Qt code inside Vorluna.scr (THIRD-PARTY-NOTICES).
# About 45 minutes on two cores; not part of the tests.
#
# Usage: tools/build-qt-mingw.sh [ARCHIVE]
#   ARCHIVE: the .tar.xz to write (default
#   ${XDG_CACHE_HOME:-~/.cache}/vorluna/qt5-win64-static.tar.xz, where
#   tools/build-windows.sh and tools/test.sh find it by themselves); it
#   unpacks to qt5-win64/. Work files go to build-qt/.
#
# The source: qtbase-opensource-src 5.15.8+dfsg-11+deb12u3's upstream tarball,
# checked against its SHA-256, fetched with apt-get through a source list of
# this script's own (the machine's apt configuration stays as it is), built
# without Debian's patches. Needs Debian 12 with deb.debian.org reachable.
set -euo pipefail
cd "$(dirname "$0")/.."

work=$PWD/build-qt
archive=${1:-$(./tools/qt-archive.sh --cache)}
source_version=5.15.8+dfsg-11+deb12u3
orig=qtbase-opensource-src_5.15.8+dfsg.orig.tar.xz
orig_sha256=d1c61b777850c2953862a8d52c7afb56350a99b23af763beb44c51c6fe8c0e38
fail() { echo "build-qt-mingw.sh: $*" >&2; exit 1; }

# The MinGW-w64 compilers with posix threads (C++ threads need them), and xz.
./tools/install-deps.sh windows

mkdir -p "$work/apt/lists/partial" "$work/download"
cat >"$work/apt/sources.list" <<'EOF'
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
EOF
apt_options=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o Dir::Etc::SourceParts=/nonexistent
             -o "Dir::State::Lists=$work/apt/lists")
if [ ! -f "$work/download/$orig" ]; then
    apt-get "${apt_options[@]}" update -qq
    (cd "$work/download" && apt-get "${apt_options[@]}" source --download-only \
        "qtbase-opensource-src=$source_version") || fail "cannot download qtbase-opensource-src $source_version"
fi
echo "$orig_sha256  $work/download/$orig" | sha256sum --quiet -c - || fail "$orig is not the expected tarball"

rm -rf "$work/src" "$work/build" "$work/prefix"
mkdir -p "$work/src" "$work/build" "$work/prefix"
tar xJf "$work/download/$orig" -C "$work/src"
src=$(echo "$work"/src/qtbase-everywhere-src-*)

# Qt's win32-g++ spec calls x86_64-w64-mingw32-gcc and -g++; these name the
# posix-thread compilers without changing the machine's alternatives.
mkdir -p "$work/bin"
for tool in gcc g++; do
    ln -sfn "/usr/bin/x86_64-w64-mingw32-$tool-posix" "$work/bin/x86_64-w64-mingw32-$tool"
done
export PATH=$work/bin:$PATH

prefix=$work/prefix/qt5-win64
cd "$work/build"
# Static release libraries and a static C++ runtime: Vorluna.scr needs no DLL.
# Desktop OpenGL (fixed-function drawing). Qt's bundled third-party
# libraries, so that nothing comes from outside this source. No D-Bus, ICU,
# SQL drivers; no tablet support, since Debian's source drops the Wintab
# header; no Direct2D plugin.
"$src/configure" -release -static -static-runtime -opengl desktop \
    -platform linux-g++ -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32- \
    -prefix "$prefix" -opensource -confirm-license -nomake examples -nomake tests \
    -no-dbus -no-icu -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-freetype -qt-harfbuzz \
    -no-sql-sqlite -no-sql-odbc -no-feature-tabletevent -no-direct2d
make -j"$(nproc)"
make install

# The archive: sorted, owned by root, time stamps of the source's release;
# written beside its place and moved in, so that an interrupted run leaves
# nothing that tools/qt-archive.sh would take for a whole archive.
mkdir -p "$(dirname "$archive")"
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime=@"$(stat -c %Y "$work/download/$orig")" \
    -C "$work/prefix" -cJf "$archive.part" qt5-win64
mv "$archive.part" "$archive"
echo "$archive"
