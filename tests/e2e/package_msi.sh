# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# The MSI package that package_make made, under Wine, beside the NSIS
# installer: each refuses while the other's copy is installed, so that one
# Vorluna.scr never has two entries in Apps and features; a silent install
# puts the installer's files (its uninstaller aside) in the same places, with
# one uninstall entry for this version and nothing under HKCU; a newer
# package upgrades it to one entry of the newer version, an older one is
# refused; uninstalling leaves nothing behind.
#
# In a Wine prefix of its own, made here: installing and removing start from
# a bare system, and the shared prefix's tests never see what is installed.
# Wine hands a Windows exit code on in its lowest 8 bits.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck disable=SC2119 # Wine alone: no test program of the Windows build
use_wine

version=${VORLUNA_VERSION:?project version}
packages=$(cd "$BIN/.." && pwd)/packages
msi=$packages/vorluna-$version-x64.msi
installer=$packages/vorluna-$version-setup.exe
zip=$packages/vorluna-$version-windows-x64.zip
if [ ! -f "$msi" ]; then
    command -v wixl >/dev/null || skip "wixl is not installed"
    [ -f "${VORLUNA_WINDOWS_BIN:-}/Vorluna.scr" ] || skip "no Windows build"
    fail "$msi not found (made by the package_make test)"
fi

export WINEPREFIX=$WORK/wineprefix
msi_cleanup() {
    wineserver -k 2>/dev/null || true
    timeout 30 wineserver -w 2>/dev/null || true
    cleanup
}
trap msi_cleanup EXIT
start_xvfb 640x480
make_wine_prefix

program_files="$WINEPREFIX/drive_c/Program Files/Vorluna"
uninstall_root='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

# run EXPECTED PROGRAM ARGS...: runs a Windows program to its end (and every
# process it started); fails unless its exit code is EXPECTED.
run() {
    local expected=$1 code=0
    shift
    timeout 120 wine "$@" >"$WORK/run.out" 2>&1 || code=$?
    timeout 60 wineserver -w || fail "$*: processes still running a minute later"
    [ "$code" -eq $((expected % 256)) ] || fail "$*: exit code $code, not $expected $(cat "$WORK/run.out")"
}
# entries: one line per uninstall entry called Vorluna, "KEY VERSION".
entries() {
    wine reg query "$uninstall_root" /s 2>/dev/null | tr -d '\r' | awk '
        /^HKEY_/ { key = $0; sub(/.*\\/, "", key) }
        $1 == "DisplayName" && $3 == "Vorluna" { found[key] = 1 }
        $1 == "DisplayVersion" { versions[key] = $3 }
        END { for (key in found) print key, versions[key] }' | LC_ALL=C sort
}
# installed: the package's files, where they are and their SHA-256.
installed() {
    (cd "$WINEPREFIX/drive_c" && find windows/system32/Vorluna.scr "Program Files/Vorluna" -type f 2>/dev/null \
        | LC_ALL=C sort | xargs -r -d '\n' sha256sum)
}
hkcu() { wine reg export HKCU "$WORK/hkcu.reg" /y >/dev/null 2>&1 && iconv -f UTF-16 -t UTF-8 "$WORK/hkcu.reg"; }
expect_nothing_left() {
    [ -z "$(installed)" ] || fail "$1: files are left: $(installed)"
    [ -z "$(entries)" ] || fail "$1: uninstall entries are left: $(entries)"
}

# --- the NSIS installer's copy first ------------------------------------------------------
run 0 "$installer" /S
[ "$(entries)" = "Vorluna $version" ] || fail "the installer's entry: $(entries)"
installed | grep -v '/uninstall\.exe$' >"$WORK/nsis.files"
before=$(installed)
# The package's README for Program Files, for the packages made below.
mkdir "$WORK/stage"
cp "$program_files/README.txt" "$WORK/stage/README-installed.txt"
run 1603 msiexec /i "$msi" /qn
[ "$(entries)" = "Vorluna $version" ] || fail "the refused MSI changed the entries: $(entries)"
[ "$(installed)" = "$before" ] || fail "the refused MSI changed the files"
echo "ok the MSI refuses to install while the installer's copy is installed"
run 0 'C:\Program Files\Vorluna\uninstall.exe' /S
expect_nothing_left "the installer's uninstall"

# --- the MSI, silently --------------------------------------------------------------------------
hkcu >"$WORK/hkcu.before"
run 0 msiexec /i "$msi" /qn
cmp -s <(installed) "$WORK/nsis.files" || fail "the MSI's files are not the installer's:
$(diff "$WORK/nsis.files" <(installed))"
mapfile -t keys < <(entries)
if [ ${#keys[@]} -ne 1 ] || ! [[ ${keys[0]} =~ ^\{[0-9A-F-]{36}\}\ $version$ ]]; then
    fail "the MSI's entries: ${keys[*]}"
fi
key="$uninstall_root\\${keys[0]% *}"
wine reg query "$key" /v Publisher 2>/dev/null | tr -d '\r' | grep -q 'REG_SZ *The Vorluna authors$' \
    || fail "the MSI's entry has no publisher"
hkcu >"$WORK/hkcu.after"
cmp -s "$WORK/hkcu.before" "$WORK/hkcu.after" || fail "the MSI changed HKCU:
$(diff "$WORK/hkcu.before" "$WORK/hkcu.after" | head -20)"
echo "ok msiexec /i /qn installs the installer's files in its places, one entry for $version, nothing under HKCU"

before=$(installed)
run 1638 "$installer" /S
[ "$(entries)" = "${keys[0]}" ] || fail "the refused installer changed the entries: $(entries)"
[ "$(installed)" = "$before" ] || fail "the refused installer changed the files"
echo "ok the installer refuses to install while the MSI's copy is installed"

# --- upgrades and downgrades ----------------------------------------------------------------------
# The next version, from the same files and .wxs.
IFS=. read -r major minor patch <<<"$version"
next=$major.$minor.$((patch + 1))
unzip -q "$zip" Vorluna.scr LICENSE.txt THIRD-PARTY-NOTICES.txt -d "$WORK/stage" || fail "cannot unzip $zip"
touch -d "@$(dpkg-parsechangelog -l "$SRC/debian/changelog" -S Timestamp)" "$WORK/stage"/*
"$SRC/packaging/windows/make-msi.sh" "$WORK/stage" "$next" "$WORK/next.msi" || fail "cannot make the $next package"
run 0 msiexec /i "$WORK/next.msi" /qn
mapfile -t keys < <(entries)
if [ ${#keys[@]} -ne 1 ] || [[ ${keys[0]} != *" $next" ]]; then
    fail "after the upgrade to $next: ${keys[*]}"
fi
cmp -s <(installed) "$WORK/nsis.files" || fail "after the upgrade to $next, the files differ"
echo "ok $next over $version leaves one entry, for $next"
run 1603 msiexec /i "$msi" /qn
[ "$(entries)" = "${keys[0]}" ] || fail "the refused downgrade changed the entries: $(entries)"
cmp -s <(installed) "$WORK/nsis.files" || fail "the refused downgrade changed the files"
echo "ok $version over $next is refused"

run 0 msiexec /x "$WORK/next.msi" /qn
expect_nothing_left "msiexec /x"
[ ! -e "$program_files" ] || fail "Program Files\\Vorluna is left"
hkcu >"$WORK/hkcu.after"
cmp -s "$WORK/hkcu.before" "$WORK/hkcu.after" || fail "installing and removing the MSI changed HKCU"
echo "ok msiexec /x leaves no file, folder or entry"
