#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Signs Windows files (PE programs, MSI packages) in place with Authenticode,
# through osslsigncode, and verifies each signature at once. The certificate
# comes from the environment, so that a release machine sets it once:
#   VORLUNA_SIGN_PKCS12         a PKCS#12 file with the key and its certificates,
#   VORLUNA_SIGN_PASSWORD       its password (may be empty);
# or a key held by hardware (a token or an HSM, which publicly trusted
# code-signing certificates require):
#   VORLUNA_SIGN_PKCS11_MODULE  the PKCS#11 module (.so) of the token,
#   VORLUNA_SIGN_KEY            the key's PKCS#11 id or URI,
#   VORLUNA_SIGN_CERTS          the certificate and its chain, PEM;
# and with either, optionally:
#   VORLUNA_SIGN_TIMESTAMP_URL  an RFC 3161 time-stamping server.
# Without a server, the signing time is SOURCE_DATE_EPOCH when set, so that
# signing the same file again gives the same bytes.
# Usage: packaging/windows/sign.sh --configured
#          exit code 0 when a certificate is given, 1 when none is, 2 (with
#          a message) when what is given is incomplete or both kinds
#        packaging/windows/sign.sh FILE...
#          signs and verifies each FILE; exit code 1 on the first failure
#        packaging/windows/sign.sh --verify FILE...
#          verifies each FILE's signature, as signing does
set -euo pipefail

fail() { echo "sign.sh: $*" >&2; exit "${code:-1}"; }

# configured: 0 when a certificate is given, 1 when none; ends the script
# with 2 when the variables given do not make one.
configured() {
    local code=2
    if [ -n "${VORLUNA_SIGN_PKCS12:-}" ] && [ -n "${VORLUNA_SIGN_PKCS11_MODULE:-}" ]; then
        fail "both VORLUNA_SIGN_PKCS12 and VORLUNA_SIGN_PKCS11_MODULE are set: give one certificate"
    elif [ -n "${VORLUNA_SIGN_PKCS12:-}" ]; then
        [ -f "$VORLUNA_SIGN_PKCS12" ] || fail "VORLUNA_SIGN_PKCS12: no file $VORLUNA_SIGN_PKCS12"
        [ -n "${VORLUNA_SIGN_PASSWORD+set}" ] || fail "VORLUNA_SIGN_PKCS12 is set without VORLUNA_SIGN_PASSWORD (set it empty for a file without one)"
    elif [ -n "${VORLUNA_SIGN_PKCS11_MODULE:-}" ]; then
        [ -f "$VORLUNA_SIGN_PKCS11_MODULE" ] || fail "VORLUNA_SIGN_PKCS11_MODULE: no file $VORLUNA_SIGN_PKCS11_MODULE"
        [ -n "${VORLUNA_SIGN_KEY:-}" ] || fail "VORLUNA_SIGN_PKCS11_MODULE is set without VORLUNA_SIGN_KEY"
        [ -f "${VORLUNA_SIGN_CERTS:-}" ] || fail "VORLUNA_SIGN_PKCS11_MODULE is set without VORLUNA_SIGN_CERTS, a certificate file"
    else
        return 1
    fi
}

if [ "${1:-}" = --configured ]; then
    configured
    exit 0
fi
verify_only=0
if [ "${1:-}" = --verify ]; then
    verify_only=1
    shift
fi
[ $# -gt 0 ] || { echo "usage: sign.sh --configured | sign.sh [--verify] FILE..." >&2; exit 2; }
configured || fail "no certificate: set VORLUNA_SIGN_PKCS12 or VORLUNA_SIGN_PKCS11_MODULE"
command -v osslsigncode >/dev/null || fail "osslsigncode is not installed"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
key=()
if [ -n "${VORLUNA_SIGN_PKCS12:-}" ]; then
    # The password through a file of this process's own rather than the
    # command line, which every user of the machine can read.
    (umask 077 && printf '%s' "$VORLUNA_SIGN_PASSWORD" >"$work/password")
    key=(-pkcs12 "$VORLUNA_SIGN_PKCS12" -readpass "$work/password")
    # Files from older tools are encrypted with ciphers OpenSSL 3 keeps in
    # its legacy provider.
    openssl pkcs12 -in "$VORLUNA_SIGN_PKCS12" -nokeys -passin "file:$work/password" >"$work/certs" 2>"$work/openssl.log" \
        || openssl pkcs12 -legacy -in "$VORLUNA_SIGN_PKCS12" -nokeys -passin "file:$work/password" >"$work/certs" 2>>"$work/openssl.log" \
        || fail "cannot read the certificates of $VORLUNA_SIGN_PKCS12: $(cat "$work/openssl.log")"
else
    key=(-pkcs11module "$VORLUNA_SIGN_PKCS11_MODULE" -key "$VORLUNA_SIGN_KEY" -certs "$VORLUNA_SIGN_CERTS")
    cp "$VORLUNA_SIGN_CERTS" "$work/certs"
fi
stamp=()
if [ -n "${VORLUNA_SIGN_TIMESTAMP_URL:-}" ]; then
    stamp=(-ts "$VORLUNA_SIGN_TIMESTAMP_URL")
elif [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    stamp=(-time "$SOURCE_DATE_EPOCH")
fi
# A signature verifies against the machine's trusted roots, or against the
# chain that came with the certificate (a private CA's root).
cat /etc/ssl/certs/ca-certificates.crt "$work/certs" >"$work/trusted" 2>/dev/null || cp "$work/certs" "$work/trusted"

# verify FILE: the signature of FILE holds.
verify() {
    osslsigncode verify -CAfile "$work/trusted" -in "$1" >"$work/verify.log" 2>&1 \
        || fail "the signature of $2 does not verify: $(cat "$work/verify.log")"
}

for file in "$@"; do
    [ -f "$file" ] || fail "no file $file"
    if [ "$verify_only" = 1 ]; then
        verify "$file" "$file"
        continue
    fi
    rm -f "$work/signed"
    osslsigncode sign "${key[@]}" -h sha256 -n Vorluna "${stamp[@]}" -in "$file" -out "$work/signed" \
        >"$work/sign.log" 2>&1 || fail "signing $file failed: $(cat "$work/sign.log")"
    verify "$work/signed" "$file"
    # In place, with the file's mode and time (makensis and zip store them).
    chmod --reference="$file" "$work/signed"
    touch --reference="$file" "$work/signed"
    mv "$work/signed" "$file"
done
