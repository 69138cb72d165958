# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Makes the release files for the package tests, as tools/release.sh makes
# them into dist/: the Debian packages with dpkg-buildpackage from this
# source tree (its unit tests left out: this run has its own), and when the
# Windows build is there (VORLUNA_WINDOWS_BIN) and makensis and wixl are
# installed, the zip, the installer, the MSI and the winget manifest; into
# packages/ beside the bin folder. Signed when the environment gives a
# certificate (packaging/windows/sign.sh), as a release is.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

command -v dpkg-buildpackage >/dev/null && command -v dh >/dev/null || skip "dpkg-dev or debhelper is not installed"
out=$(cd "$BIN/.." && pwd)/packages
windows=
if [ -f "${VORLUNA_WINDOWS_BIN:-}/Vorluna.scr" ] && command -v makensis wixl msibuild faketime >/dev/null; then
    windows=$VORLUNA_WINDOWS_BIN
else
    echo "no Windows build, or no makensis, wixl, msibuild or faketime: the Windows files are left out"
fi
rm -rf "$out"
DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" "$SRC/packaging/make-dist.sh" "$windows" "$out" >"$WORK/log" 2>&1 \
    || { cat "$WORK/log"; fail "make-dist.sh failed"; }
sed 's/^/  /' "$out/SHA256SUMS"
echo "ok packages in $out"
