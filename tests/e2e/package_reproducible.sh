# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# The release files are reproducible: made again, the Debian packages built
# afresh in another folder, under another umask and time zone, they are the
# same bytes as package_make's, and so is the winget manifest. A signed
# installer or MSI is compared with its signature removed (a time-stamping
# server's time differs from run to run). And package_make's SHA256SUMS
# lists every one of them and holds; the source archive holds the committed
# tree.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

packages=$(cd "$BIN/.." && pwd)/packages
[ -f "$packages/SHA256SUMS" ] || fail "$packages/SHA256SUMS not found (made by the package_make test)"
made=$(cd "$packages" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort)
[ "$(awk '{ print $2 }' "$packages/SHA256SUMS")" = "$made" ] || fail "SHA256SUMS lists $(awk '{ print $2 }' "$packages/SHA256SUMS"), not $made"
(cd "$packages" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not hold"
echo "ok SHA256SUMS lists and matches $(tr '\n' ' ' <<<"$made")"

source_archive=$packages/vorluna-${VORLUNA_VERSION:?}-source.tar.xz
if git -C "$SRC" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    tar tJf "$source_archive" | sed "s|^vorluna-$VORLUNA_VERSION/||" | grep -v '/$' | grep . | LC_ALL=C sort >"$WORK/archived"
    git -C "$SRC" ls-tree -r --name-only HEAD | LC_ALL=C sort >"$WORK/committed"
    cmp -s "$WORK/archived" "$WORK/committed" || fail "the source archive is not the committed tree:
$(diff "$WORK/committed" "$WORK/archived" | head)"
    echo "ok the source archive holds the committed tree"
fi

windows=
ls "$packages"/*.zip >/dev/null 2>&1 && windows=${VORLUNA_WINDOWS_BIN:?}
(umask 027 && TZ=Pacific/Chatham DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" \
    "$SRC/packaging/make-dist.sh" "$windows" "$WORK/again") >"$WORK/log" 2>&1 \
    || fail "make-dist.sh failed: $(cat "$WORK/log")"
# unsigned FILE: FILE without its Authenticode signature, or FILE itself
# when it carries none (osslsigncode says so of every file but a signed one).
unsigned() {
    local copy
    copy=$WORK/unsigned/$(basename "$(dirname "$1")")-$(basename "$1")
    mkdir -p "$WORK/unsigned"
    if [[ $1 == *.exe || $1 == *.msi ]] && osslsigncode remove-signature -in "$1" -out "$copy" >/dev/null 2>&1; then
        echo "$copy"
    else
        echo "$1"
    fi
}
for file in $made SHA256SUMS $(cd "$packages" && find winget -type f 2>/dev/null | LC_ALL=C sort); do
    [ -f "$WORK/again/$file" ] || fail "$file is not made again"
    if ! cmp -s "$packages/$file" "$WORK/again/$file"; then
        cmp "$(unsigned "$packages/$file")" "$(unsigned "$WORK/again/$file")" || fail "$file differs when made again"
    fi
done
echo "ok made again, every file is the same bytes, signatures aside"
