#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Checks the pure core on another Debian architecture: builds it, its unit
# tests (the PURE ones of tests/CMakeLists.txt, which need no display) and
# the frame tool in a Debian 12 chroot of that architecture, runs the tests
# there (under qemu-user where the processor is another), and compares the
# frames the tool writes there with this machine's, pixel for pixel.
# Usage: tools/cross-check.sh ARCH    (arm64, s390x, i386, ppc64el, ...)
#
# Needs root (debootstrap, chroot, mount; through sudo otherwise) and the
# packages of tools/deps/cross. The chroot is made once, with debootstrap,
# and kept in ~/.cache/vorluna/bookworm-ARCH (VORLUNA_CROSS_CACHE sets the
# folder); its build folder stays there too, so a second run rebuilds only
# what changed. This machine's own build goes into build-cross/host.
set -euo pipefail
cd "$(dirname "$0")/.."

arch=${1:?usage: tools/cross-check.sh ARCH (arm64, s390x, i386, ...)}
fail() { echo "cross-check.sh: $*" >&2; exit 1; }
[[ $arch =~ ^[a-z0-9]+$ ]] || fail "'$arch' is no Debian architecture name"
suite=bookworm
mirror=${VORLUNA_CROSS_MIRROR:-http://deb.debian.org/debian}
cache=${VORLUNA_CROSS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vorluna}
root=$cache/$suite-$arch
started=$SECONDS

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
elapsed() { echo "$((SECONDS - started)) s"; }

./tools/install-deps.sh build cross

# The processor: this one's own (amd64 runs i386 where the kernel has its
# 32-bit support), or qemu-user's emulation through binfmt_misc, which runs
# the chroot's programs, and debootstrap's second stage, as if they were
# native.
host_arch=$(dpkg --print-architecture)
personality=()
# As Debian's build machines do, a 32-bit x86 chroot says i686 to uname.
[ "$arch" = i386 ] && personality=(setarch i686)
qemu=
if ! arch-test -n "$arch" >/dev/null 2>&1; then
    case $arch in
    arm64) qemu=aarch64 ;;
    armhf | armel) qemu=arm ;;
    ppc64el) qemu=ppc64le ;;
    i386) qemu=i386 ;;
    amd64) qemu=x86_64 ;;
    *) qemu=$arch ;;
    esac
fi
if [ -n "$qemu" ]; then
    [ -e "/usr/libexec/qemu-binfmt/$qemu-binfmt-P" ] || [ -e "/usr/bin/qemu-$qemu-static" ] \
        || fail "qemu-user-static has no emulator for $arch ($qemu)"
    [ -e /proc/sys/fs/binfmt_misc/status ] || as_root mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
    if [ ! -e "/proc/sys/fs/binfmt_misc/qemu-$qemu" ] && [ "$qemu" = i386 ]; then
        # qemu-user-static leaves its host's own 32-bit sibling out of the
        # formats it registers; a kernel without 32-bit x86 support needs it.
        magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
        mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
        echo ":qemu-i386:M::$magic:$mask:/usr/bin/qemu-i386-static:F" | as_root tee /proc/sys/fs/binfmt_misc/register >/dev/null \
            || fail "cannot register qemu-i386 with binfmt_misc"
    fi
    [ -e "/proc/sys/fs/binfmt_misc/qemu-$qemu" ] || as_root update-binfmts --enable "qemu-$qemu" \
        || fail "cannot register qemu-$qemu with binfmt_misc"
    grep -qx enabled "/proc/sys/fs/binfmt_misc/qemu-$qemu" || fail "binfmt_misc's qemu-$qemu is disabled"
fi

# --- this machine's frames --------------------------------------------------
# A build of its own, so that another configuration's flags cannot leak in.
echo "== $host_arch build ($(elapsed))"
mkdir -p build-cross
cmake --preset default -B build-cross/host \
    -DVORLUNA_BUILD_BENCHMARKS=OFF ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} \
    >build-cross/host.log 2>&1 || { cat build-cross/host.log; fail "cmake failed"; }
cmake --build build-cross/host --target vorluna-frame >>build-cross/host.log 2>&1 \
    || { tail -n 30 build-cross/host.log; fail "the $host_arch build failed"; }

# --- the chroot -------------------------------------------------------------
# What the top-level CMakeLists.txt finds (debian/control's Build-Depends
# for that architecture, without the test profile's and debhelper), and the
# compilers.
packages=$(DEB_HOST_ARCH=$arch DEB_BUILD_PROFILES=nocheck ./tools/install-deps.sh --list build \
    | grep -vx 'debhelper-compat' | tr '\n' ,)build-essential
if [ ! -f "$root/.vorluna-ready" ]; then
    echo "== making the $arch chroot in $root ($(elapsed))"
    as_root rm -rf "$root.new"
    mkdir -p "$cache"
    as_root debootstrap --variant=minbase --arch="$arch" --include="$packages" "$suite" "$root.new" "$mirror" \
        >"$cache/debootstrap-$arch.log" 2>&1 || { tail -n 20 "$cache/debootstrap-$arch.log"; fail "debootstrap failed"; }
    as_root rm -rf "$root"
    as_root mv "$root.new" "$root"
    as_root touch "$root/.vorluna-ready"
fi

in_root() { as_root "${personality[@]}" chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 "$@"; }
as_root mount -t proc proc "$root/proc"
trap 'as_root umount "$root/proc"' EXIT
# A package added to the build since the chroot was made.
# shellcheck disable=SC2016,SC2046 # dpkg-query's format; one package a word
installed=$(in_root dpkg-query -W -f='${Package} ${db:Status-Status}\n' $(tr , ' ' <<<"$packages") 2>/dev/null \
    | awk '$2 == "installed" { print $1 }') || true
missing=$(tr , '\n' <<<"$packages" | grep -vxF -f <(echo "$installed") | tr '\n' ' ') || true
if [ -n "$missing" ]; then
    echo "== installing into the chroot: $missing"
    in_root apt-get update -qq
    # shellcheck disable=SC2086 # one package a word
    in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
fi

# --- the build and the tests there ------------------------------------------
# CMake's moc step and ctest abort under qemu-i386 ("Resource deadlock
# avoided" in their worker threads). An amd64 kernel runs this machine's own
# CMake in the chroot natively, as the same 3.25 of Debian 12 with the
# chroot's compilers and Qt: a copy with its libraries in /opt/host-cmake.
cmake_bin=
if [ "$arch" = i386 ] && [ "$host_arch" = amd64 ]; then
    cmake_dir=$root/opt/host-cmake
    as_root rm -rf "$cmake_dir"
    as_root mkdir -p "$cmake_dir/bin" "$cmake_dir/lib" "$cmake_dir/share"
    as_root cp /usr/bin/cmake /usr/bin/ctest "$cmake_dir/bin/"
    for lib in $(ldd /usr/bin/cmake /usr/bin/ctest | awk '$2 == "=>" { print $3 }' | sort -u); do
        as_root cp -L "$lib" "$cmake_dir/lib/"
    done
    loader=$(patchelf --print-interpreter /usr/bin/cmake)
    as_root cp -L "$loader" "$cmake_dir/lib/"
    for program in cmake ctest; do
        as_root patchelf --set-interpreter "/opt/host-cmake/lib/$(basename "$loader")" --force-rpath \
            --set-rpath /opt/host-cmake/lib "$cmake_dir/bin/$program"
    done
    # CMake finds its modules beside its bin folder, in share/cmake-MAJOR.MINOR.
    modules=cmake-$(cmake --version | sed -n '1s/^cmake version \([0-9]*\.[0-9]*\).*/\1/p')
    as_root ln -s "/usr/share/$modules" "$cmake_dir/share/$modules"
    cmake_bin=/opt/host-cmake/bin/
fi

# The working tree's files (tracked, and new ones git does not ignore).
as_root rm -rf "$root/src"
as_root mkdir "$root/src"
git ls-files -z -co --exclude-standard | xargs -0 -r stat --printf '%n\0' 2>/dev/null \
    | tar --null -T - -cf - | as_root tar -xf - -C "$root/src"
tests=$(sed -n 's/^ *vorluna_test(\(tst_[a-z_]*\) PURE)$/\1/p' tests/CMakeLists.txt | sort -u)
[ -n "$tests" ] || fail "tests/CMakeLists.txt names no PURE test"
echo "== $arch build in the chroot: vorluna-frame $(tr '\n' ' ' <<<"$tests")($(elapsed))"
# With Debian's build flags, as the package is built (debian/rules).
# shellcheck disable=SC2016 # the chroot's shell expands them
in_root sh -c 'export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
    export LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
    '"${cmake_bin}"'cmake -S /src --preset default -B /build -DVORLUNA_BUILD_BENCHMARKS=OFF' \
    >"build-cross/$arch.log" 2>&1 || { tail -n 30 "build-cross/$arch.log"; fail "cmake failed in the $arch chroot"; }
# shellcheck disable=SC2086 # one test a word
in_root "${cmake_bin}cmake" --build /build -j "${CMAKE_BUILD_PARALLEL_LEVEL:-2}" --target vorluna-frame $tests \
    >>"build-cross/$arch.log" 2>&1 || { tail -n 30 "build-cross/$arch.log"; fail "the $arch build failed"; }
echo "== $arch unit tests ($(elapsed))"
code=0
in_root "${cmake_bin}ctest" --test-dir /build -R "^($(tr '\n' '|' <<<"$tests" | sed 's/|$//'))\$" --output-on-failure \
    >"build-cross/$arch-tests.log" 2>&1 || code=$?
grep -E '^ *[0-9]+/[0-9]+ Test|tests passed|SKIP' "build-cross/$arch-tests.log" || true
[ "$code" -eq 0 ] || { cat "build-cross/$arch-tests.log"; fail "unit tests failed on $arch"; }

# --- the frames --------------------------------------------------------------
# Frames of the first cycle (the default palette) and of later ones (the
# random palettes: the C library's rand() unseeded, the same sequence on
# every processor), at a small and at an odd size.
echo "== frames, $arch against $host_arch ($(elapsed))"
as_root rm -rf "$root/frames"
as_root mkdir "$root/frames"
mkdir -p build-cross/frames
differ=0
for size in 640x480 333x197; do
    for frame in 1 60 200 392 393 500 1000; do
        name=$size-$frame.png
        in_root /build/bin/vorluna-frame --size "$size" --frame "$frame" --output "/frames/$name"
        build-cross/host/bin/vorluna-frame --size "$size" --frame "$frame" --output "build-cross/frames/$name"
        # The pixels as 8-bit RGB, bit for bit; the PNG files alike too,
        # where both builds' zlib compress the same.
        theirs=$(convert "$root/frames/$name" -depth 8 rgb:- | sha256sum)
        ours=$(convert "build-cross/frames/$name" -depth 8 rgb:- | sha256sum)
        if [ "$theirs" = "$ours" ]; then
            same=pixels
            cmp -s "$root/frames/$name" "build-cross/frames/$name" && same="pixels and file"
            echo "ok frame $frame at $size: the same $same"
        else
            echo "FRAME $frame at $size DIFFERS: $(compare -metric AE "$root/frames/$name" \
                "build-cross/frames/$name" null: 2>&1) pixels"
            differ=1
        fi
    done
done
[ "$differ" = 0 ] || fail "frames differ between $arch and $host_arch"
echo "ok $arch: the pure unit tests pass and the frames are bit for bit $host_arch's ($(elapsed))"
