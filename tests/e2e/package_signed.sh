# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# The Windows release files signed, as tools/release.sh makes them when a
# certificate is given (make-dist.sh runs make-windows.sh): with a throw-away
# CA and code-signing certificate made here, every file a user gets verifies
# against that CA: the zip's Vorluna.scr, the installer, the MSI, and the
# uninstaller the installer writes (installed under Wine, in the shared
# prefix, and removed again). The signed Vorluna.scr runs (win_saver_mode.sh
# on it); with its signature removed it is the build's, byte for byte; signed
# again with the same certificate, every file is the same bytes. A key held
# by a token (SoftHSM's PKCS#11 module) signs as well; a certificate given
# by halves is refused before anything is made.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# win_saver_mode.sh, run on the signed file below, needs windowinfo.
use_wine windowinfo
source "$(dirname "$0")/win_lib.sh"

version=${VORLUNA_VERSION:?project version}
for tool in osslsigncode openssl makensis wixl msibuild faketime softhsm2-util; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
softhsm=/usr/lib/softhsm/libsofthsm2.so
[ -f "$softhsm" ] || skip "no $softhsm"
sign=$SRC/packaging/windows/sign.sh

# --- a certificate by halves ------------------------------------------------------------------
touch "$WORK/some.p12" "$WORK/module.so" "$WORK/certs.pem"
while read -r label variables; do
    code=0
    # shellcheck disable=SC2086 # the row's words are separate assignments
    env -u VORLUNA_SIGN_PASSWORD $variables "$sign" --configured >"$WORK/out" 2>&1 || code=$?
    if [ "$code" -ne 2 ] || ! grep -q VORLUNA_SIGN "$WORK/out"; then
        fail "$label: exit code $code, $(cat "$WORK/out")"
    fi
done <<EOF
pkcs12-without-password VORLUNA_SIGN_PKCS12=$WORK/some.p12
pkcs12-missing VORLUNA_SIGN_PKCS12=$WORK/none.p12 VORLUNA_SIGN_PASSWORD=
pkcs11-without-key VORLUNA_SIGN_PKCS11_MODULE=$WORK/module.so VORLUNA_SIGN_CERTS=$WORK/certs.pem
pkcs11-without-certs VORLUNA_SIGN_PKCS11_MODULE=$WORK/module.so VORLUNA_SIGN_KEY=1
both VORLUNA_SIGN_PKCS12=$WORK/some.p12 VORLUNA_SIGN_PASSWORD= VORLUNA_SIGN_PKCS11_MODULE=$WORK/module.so
EOF
echo "ok a certificate given by halves is refused, naming the variables"

# --- a throw-away CA and a code-signing certificate ---------------------------------------------
ca=$WORK/ca
mkdir "$ca"
# A password with a space and a dollar sign, which must reach osslsigncode as they are.
password="two words \$and more"
{
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$ca/root.key" -out "$ca/root.crt" -days 2 \
    -subj "/CN=Vorluna Test Root" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" >"$ca/log" 2>&1 \
    && openssl req -newkey rsa:2048 -nodes -keyout "$ca/sign.key" -out "$ca/sign.csr" \
        -subj "/CN=Vorluna Test Signer" >>"$ca/log" 2>&1 \
    && printf 'basicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >"$ca/ext" \
    && openssl x509 -req -in "$ca/sign.csr" -CA "$ca/root.crt" -CAkey "$ca/root.key" -CAcreateserial \
        -out "$ca/sign.crt" -days 2 -extfile "$ca/ext" >>"$ca/log" 2>&1 \
    && openssl pkcs12 -export -inkey "$ca/sign.key" -in "$ca/sign.crt" -certfile "$ca/root.crt" \
        -passout "pass:$password" -out "$ca/sign.p12" >>"$ca/log" 2>&1
} || fail "openssl: $(cat "$ca/log")"

# make_signed OUT: the Windows release files, signed, into OUT.
make_signed() {
    VORLUNA_SIGN_PKCS12=$ca/sign.p12 VORLUNA_SIGN_PASSWORD=$password \
        "$SRC/packaging/windows/make-windows.sh" "$VORLUNA_WINDOWS_BIN" "$version" "$1" >"$WORK/make.log" 2>&1 \
        || fail "make-windows.sh failed: $(cat "$WORK/make.log")"
    ! grep -q 'not signed' "$WORK/make.log" || fail "make-windows.sh says it signs nothing: $(cat "$WORK/make.log")"
}
make_signed "$WORK/signed"
zip=$WORK/signed/vorluna-$version-windows-x64.zip
installer=$WORK/signed/vorluna-$version-setup.exe
msi=$WORK/signed/vorluna-$version-x64.msi
unzip -p "$zip" Vorluna.scr >"$WORK/Vorluna.scr" || fail "cannot read the zip"

# expect_signed FILE LABEL: FILE's signature verifies against the test CA.
expect_signed() {
    osslsigncode verify -CAfile "$ca/root.crt" -in "$1" >"$WORK/verify.log" 2>&1 \
        || fail "$2 does not verify: $(grep -v '^$' "$WORK/verify.log" | tail -5)"
}
expect_signed "$WORK/Vorluna.scr" "the zip's Vorluna.scr"
expect_signed "$installer" "the installer"
expect_signed "$msi" "the MSI"
echo "ok the zip's Vorluna.scr, the installer and the MSI verify against the CA"

# --- a key held by a token ----------------------------------------------------------------------
# The same key in a SoftHSM token of this test's own, the certificates beside it.
export SOFTHSM2_CONF=$WORK/softhsm2.conf
mkdir "$WORK/tokens"
printf 'directories.tokendir = %s\nobjectstore.backend = file\n' "$WORK/tokens" >"$SOFTHSM2_CONF"
{
    softhsm2-util --init-token --free --label vorluna --pin 1234 --so-pin 5678 \
        && openssl pkcs8 -topk8 -nocrypt -in "$ca/sign.key" -out "$ca/sign.p8" \
        && softhsm2-util --import "$ca/sign.p8" --token vorluna --label signer --id 01 --pin 1234
} >"$ca/log" 2>&1 || fail "softhsm2-util: $(cat "$ca/log")"
cat "$ca/sign.crt" "$ca/root.crt" >"$ca/chain.pem"
cp "$VORLUNA_WINDOWS_BIN/Vorluna.scr" "$WORK/token.scr"
VORLUNA_SIGN_PKCS11_MODULE=$softhsm VORLUNA_SIGN_KEY='pkcs11:token=vorluna;object=signer;pin-value=1234' \
    VORLUNA_SIGN_CERTS=$ca/chain.pem "$sign" "$WORK/token.scr" >"$WORK/token.log" 2>&1 \
    || fail "signing with the token: $(cat "$WORK/token.log")"
expect_signed "$WORK/token.scr" "Vorluna.scr signed with the token's key"
echo "ok a key held by a PKCS#11 token signs, and its signature verifies against the CA"

# --- the installed files -----------------------------------------------------------------------
system32=$WINEPREFIX/drive_c/windows/system32
program_files="$WINEPREFIX/drive_c/Program Files/Vorluna"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorluna'
signed_cleanup() {
    rm -f "$system32/Vorluna.scr"
    rm -rf "$program_files"
    wine reg delete "$uninstall_key" /f >/dev/null 2>&1 || true
    win_cleanup
}
trap signed_cleanup EXIT
start_xvfb 640x480
timeout 120 wine "$installer" /S >"$WORK/run.out" 2>&1 || fail "the signed installer: exit code $? $(cat "$WORK/run.out")"
timeout 60 wineserver -w || fail "the installer's processes still run a minute later"
cmp -s "$system32/Vorluna.scr" "$WORK/Vorluna.scr" || fail "the installed Vorluna.scr is not the zip's"
expect_signed "$program_files/uninstall.exe" "the installed uninstall.exe"
timeout 60 wine 'C:\Program Files\Vorluna\uninstall.exe' /S >"$WORK/run.out" 2>&1 || fail "uninstall: $(cat "$WORK/run.out")"
timeout 60 wineserver -w || fail "the uninstaller's processes still run a minute later"
if [ -e "$program_files" ] || [ -e "$system32/Vorluna.scr" ]; then
    fail "the signed uninstaller left files"
fi
echo "ok the installer installs the signed Vorluna.scr and a signed uninstall.exe"

# The saver-mode test of the build, run on the signed file (an X server and
# a Wine server of its own, once this test's are idle).
VORLUNA_WINDOWS_SCR=$WORK/Vorluna.scr bash "$SRC/tests/e2e/win_saver_mode.sh" "$BIN" "$SRC" >"$WORK/saver.log" 2>&1 \
    || fail "the signed saver: $(cat "$WORK/saver.log")"
echo "ok the signed Vorluna.scr /s shows an exact frame and ends on input with 0"

# --- the same bytes --------------------------------------------------------------------------------
osslsigncode remove-signature -in "$WORK/Vorluna.scr" -out "$WORK/unsigned.scr" >"$WORK/remove.log" 2>&1 \
    || fail "remove-signature: $(cat "$WORK/remove.log")"
cmp "$WORK/unsigned.scr" "$VORLUNA_WINDOWS_BIN/Vorluna.scr" || fail "without its signature, Vorluna.scr is not the build's"
make_signed "$WORK/again"
for file in "$zip" "$installer" "$msi"; do
    cmp "$file" "$WORK/again/$(basename "$file")" || fail "$(basename "$file") differs when signed again"
done
echo "ok without its signature Vorluna.scr is the build's, and signed again every file is the same bytes"
