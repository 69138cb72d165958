# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# The Windows zip that package_make made: exactly Vorluna.scr, the README, the
# licence texts and the checksums; the .scr is the build's, byte for byte;
# the text files have Windows line endings and say what the sources say, the
# README what is true of the zip;
# the checksums hold. Also the installer's own resources: the version
# resource and the application icon.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

version=${VORLUNA_VERSION:?project version}
packages=$(cd "$BIN/.." && pwd)/packages
zip=$packages/vorluna-$version-windows-x64.zip
installer=$packages/vorluna-$version-setup.exe
if [ ! -f "$zip" ]; then
    [ -f "${VORLUNA_WINDOWS_BIN:-}/Vorluna.scr" ] || skip "no Windows build"
    command -v makensis >/dev/null || skip "makensis is not installed"
    fail "$zip not found (made by the package_make test)"
fi

# --- the files ------------------------------------------------------------------
[ "$(unzip -Z1 "$zip" | tr '\n' ' ')" = "Vorluna.scr README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt SHA256SUMS.txt " ] \
    || fail "the zip holds: $(unzip -Z1 "$zip" | tr '\n' ' ')"
unzip -q "$zip" -d "$WORK/zip" || fail "unzip failed"
cmp "$WORK/zip/Vorluna.scr" "$VORLUNA_WINDOWS_BIN/Vorluna.scr" || fail "the zip's Vorluna.scr is not the build's"
echo "ok the zip holds exactly the five files, and the build's Vorluna.scr"

# crlf_text FILE: every line of FILE ends in CR LF, and the file in a line end.
crlf_text() {
    [ "$(tail -c2 "$1" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "$(basename "$1") does not end in CR LF"
    ! grep -q $'[^\r]$' "$1" && ! grep -q $'^$' "$1" || fail "$(basename "$1") has a line without CR"
}
for name in README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt SHA256SUMS.txt; do
    crlf_text "$WORK/zip/$name"
done
lf() { tr -d '\r' <"$1"; }
[ "$(lf "$WORK/zip/LICENSE.txt")" = "$(cat "$SRC/LICENSE")" ] || fail "LICENSE.txt is not LICENSE"
[ "$(lf "$WORK/zip/THIRD-PARTY-NOTICES.txt")" = "$(cat "$SRC/THIRD-PARTY-NOTICES")" ] \
    || fail "THIRD-PARTY-NOTICES.txt is not THIRD-PARTY-NOTICES"
grep -q "^Version $version\.\$" <(lf "$WORK/zip/README.txt") || fail "README.txt names no version $version"
! grep -q '@' <(lf "$WORK/zip/README.txt") || fail "README.txt keeps a placeholder"
echo "ok the text files have Windows line endings and the sources' text"

# The README of the zip: every text file it names is in the zip; the saver's
# end and its drawing as they are (the installed README, from the same
# source, is package_installer's).
lf "$WORK/zip/README.txt" >"$WORK/readme"
while read -r name; do
    [ -f "$WORK/zip/$name" ] || fail "README.txt names $name, which the zip does not hold"
done < <(grep -o '[A-Za-z0-9_.-]*\.txt\b' "$WORK/readme" | sort -u)
grep -qi 'sustained mouse movement' "$WORK/readme" || fail "README.txt does not say that sustained mouse movement ends the saver"
! tr '\n' ' ' <"$WORK/readme" | grep -qi 'needs[^.]*OpenGL' || fail "README.txt says the saver needs OpenGL"
echo "ok README.txt names only files of the zip, and says how the saver ends and draws"

(cd "$WORK/zip" && tr -d '\r' <SHA256SUMS.txt | sha256sum --quiet -c -) || fail "SHA256SUMS.txt does not hold"
[ "$(tr -d '\r' <"$WORK/zip/SHA256SUMS.txt" | awk '{ print $2 }' | tr '\n' ' ')" \
    = "Vorluna.scr README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt " ] || fail "SHA256SUMS.txt lists other files"
echo "ok SHA256SUMS.txt holds for the other four files"

# --- the installer's resources ------------------------------------------------------
[ -f "$installer" ] || fail "$installer not found"
# The icon: the same images as app/vorluna.ico (NSIS writes its own icon directory).
wrestool -x -t14 "$installer" -o "$WORK" || fail "the installer has no icon"
images() { identify -format '%wx%h %#\n' "$1" | LC_ALL=C sort; }
[ "$(images "$WORK"/*.ico)" = "$(images "$SRC/app/vorluna.ico")" ] || fail "the installer's icon is not app/vorluna.ico"
# The version resource's strings, UTF-16 in the file.
wrestool -x --raw -t16 "$installer" | tr -d '\0' >"$WORK/version" || fail "the installer has no version resource"
for pair in "ProductName Vorluna" "ProductVersion $version" "FileVersion $version"; do
    grep -qa "${pair% *}${pair#* }" "$WORK/version" || fail "the version resource lacks $pair: $(strings "$WORK/version")"
done
echo "ok the installer carries the icon and a version resource for $version"
