# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Makes the release files from this build for the package tests, as
# tools/release.sh makes them into dist/: the .deb from the build's install,
# and when the Windows build is there (VORLUNA_WINDOWS_BIN) and makensis is
# installed, the zip and the installer; into packages/ beside the bin folder.
source "$(dirname "$0")/lib.sh"

out=$(cd "$BIN/.." && pwd)/packages
windows=
if [ -f "${VORLUNA_WINDOWS_BIN:-}/Vorluna.scr" ] && command -v makensis >/dev/null; then
    windows=$VORLUNA_WINDOWS_BIN
else
    echo "no Windows build or no makensis: the Windows files are left out"
fi
rm -rf "$out"
"$SRC/packaging/make-dist.sh" "$BIN/.." "$windows" "$out" >"$WORK/log" 2>&1 || { cat "$WORK/log"; fail "make-dist.sh failed"; }
sed 's/^/  /' "$out/SHA256SUMS"
echo "ok packages in $out"
