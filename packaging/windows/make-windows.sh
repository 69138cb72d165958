#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Makes the Windows release files from a cross-built Vorluna.scr:
#   OUT/vorluna-VERSION-windows-x64.zip   Vorluna.scr, README.txt, LICENSE.txt,
#                                         THIRD-PARTY-NOTICES.txt, SHA256SUMS.txt
#   OUT/vorluna-VERSION-setup.exe         the NSIS installer (vorluna.nsi)
#   OUT/vorluna-VERSION-x64.msi           the MSI package (vorluna.wxs, make-msi.sh)
#   OUT/winget/                           the winget manifest (make-winget.sh)
# The text files have Windows line endings. README.txt is made twice from one
# source, for the zip and for the installed copy: the lines between @ZIP@ and
# @END@ go into the first only, those between @INSTALLED@ and @END@ into the
# second only. Prints the paths.
# Usage: packaging/windows/make-windows.sh BIN VERSION OUT
#   BIN is the folder holding Vorluna.scr (tools/build-windows.sh's build/bin).
#
# Signed when the environment gives a certificate (sign.sh has the
# variables): Vorluna.scr before it goes into the zip and the packages, the
# uninstaller before NSIS packs it, the installer and the MSI; every
# signature is verified before this script ends. Without a certificate it
# says so in one line and signs nothing.
#
# Reproducible: every time stamp stored is SOURCE_DATE_EPOCH (the date of
# debian/changelog's last entry when unset), zip stores no owner
# or extended time, and makensis stores the files' own times, set here.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
bin=${1:?usage: make-windows.sh BIN VERSION OUT}
version=${2:?usage: make-windows.sh BIN VERSION OUT}
out=${3:?usage: make-windows.sh BIN VERSION OUT}
fail() { echo "make-windows.sh: $*" >&2; exit 1; }

[ -f "$bin/Vorluna.scr" ] || fail "$bin/Vorluna.scr not found"
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "version '$version' is not x.y.z"
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l "$src/debian/changelog" -S Timestamp)}
# zip stores local times; UTC makes them the same everywhere.
export TZ=UTC

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
files=(Vorluna.scr README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt)
crlf() { sed 's/\r$//; s/$/\r/' "$1"; }
cp "$bin/Vorluna.scr" "$stage/Vorluna.scr"
sign=0
if "$here/sign.sh" --configured; then
    sign=1
    # Absolute paths: makensis runs its signing commands in another folder.
    for variable in VORLUNA_SIGN_PKCS12 VORLUNA_SIGN_PKCS11_MODULE VORLUNA_SIGN_CERTS; do
        [ -z "${!variable:-}" ] || export "$variable=$(realpath "${!variable}")"
    done
    "$here/sign.sh" "$stage/Vorluna.scr"
else
    [ $? -eq 1 ] || exit 1
    echo "make-windows.sh: no signing certificate (VORLUNA_SIGN_PKCS12 or VORLUNA_SIGN_PKCS11_MODULE): the Windows files are not signed" >&2
fi
# readme KEEP DROP: the README with the blocks marked KEEP, without those marked DROP.
readme() {
    sed -e "/^@$2@\$/,/^@END@\$/d" -e "/^@$1@\$/d" -e '/^@END@$/d' -e "s/@VERSION@/$version/g" "$here/README.txt"
}
readme ZIP INSTALLED >"$stage/README.lf"
crlf "$stage/README.lf" >"$stage/README.txt"
readme INSTALLED ZIP >"$stage/README.lf"
crlf "$stage/README.lf" >"$stage/README-installed.txt"
rm "$stage/README.lf"
crlf "$src/LICENSE" >"$stage/LICENSE.txt"
crlf "$src/THIRD-PARTY-NOTICES" >"$stage/THIRD-PARTY-NOTICES.txt"
(cd "$stage" && sha256sum "${files[@]}") | sed 's/$/\r/' >"$stage/SHA256SUMS.txt"
chmod 0644 "$stage"/*
touch -d "@$SOURCE_DATE_EPOCH" "$stage"/*

mkdir -p "$out"
out=$(cd "$out" && pwd)
zip=$out/vorluna-$version-windows-x64.zip
rm -f "$zip"
(cd "$stage" && zip -X -D -9 -q "$zip" "${files[@]}" SHA256SUMS.txt)

installer=$out/vorluna-$version-setup.exe
# The installer refuses to install beside the MSI package, which it knows
# by the package's upgrade code.
upgrade_code=$(sed -n 's/.*UpgradeCode="\([0-9A-F-]*\)".*/\1/p' "$here/vorluna.wxs")
[ -n "$upgrade_code" ] || fail "no UpgradeCode in vorluna.wxs"
nsis_sign=()
[ "$sign" = 0 ] || nsis_sign=("-DSIGN=$here/sign.sh")
makensis -V2 -INPUTCHARSET UTF8 \
    "-DVERSION=$version" "-DSTAGE=$stage" "-DICON=$src/app/vorluna.ico" "-DOUTFILE=$installer" \
    "-DMSI_UPGRADE_CODE=$upgrade_code" "${nsis_sign[@]}" \
    "$here/vorluna.nsi" >"$stage/makensis.log" 2>&1 || { cat "$stage/makensis.log" >&2; fail "makensis failed"; }

msi=$out/vorluna-$version-x64.msi
"$here/make-msi.sh" "$stage" "$version" "$msi"
if [ "$sign" = 1 ]; then
    "$here/sign.sh" "$msi"
    # Every file a user gets, once more as it stands: none left unsigned.
    "$here/sign.sh" --verify "$stage/Vorluna.scr" "$installer" "$msi"
fi
echo "$zip"
echo "$installer"
echo "$msi"
rm -rf "$out/winget"
"$here/make-winget.sh" "$version" "$installer" "$msi" "$out/winget"
