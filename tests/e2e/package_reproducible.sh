# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# The release files are reproducible: made again, the Debian packages built
# afresh in another folder, under another umask and time zone, they are the
# same bytes as package_make's. And package_make's SHA256SUMS lists every one
# of them and holds; the source archive holds the committed tree.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

packages=$(cd "$BIN/.." && pwd)/packages
[ -f "$packages/SHA256SUMS" ] || fail "$packages/SHA256SUMS not found (made by the package_make test)"
made=$(cd "$packages" && ls | grep -vx SHA256SUMS | LC_ALL=C sort)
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
for file in $made SHA256SUMS; do
    cmp "$packages/$file" "$WORK/again/$file" || fail "$file differs when made again"
done
echo "ok made again, every file is the same bytes"
