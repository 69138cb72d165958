# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# The Debian source package that package_make made with dpkg-buildpackage
# -S: format 3.0 (quilt); its orig tarball is the release's source archive,
# byte for byte; lintian --pedantic finds nothing; unpacked with
# dpkg-source, it is the committed tree with this tree's debian/.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

version=${VORLUNA_VERSION:?project version}
debian_version=$(dpkg-parsechangelog -l "$SRC/debian/changelog" -S Version)
packages=$(cd "$BIN/.." && pwd)/packages
dsc=$packages/vorluna_$debian_version.dsc
orig=$packages/vorluna_$version.orig.tar.xz
source_archive=$packages/vorluna-$version-source.tar.xz
git -C "$SRC" rev-parse --is-inside-work-tree >/dev/null 2>&1 || skip "no git tree: no source package is made"
for file in "$dsc" "$orig" "$packages/vorluna_$debian_version.debian.tar.xz" "$source_archive"; do
    [ -f "$file" ] || fail "$file not found (made by the package_make test)"
done

[ "$(sed -n 's/^Format: //p' "$dsc")" = "3.0 (quilt)" ] || fail "the source package's format: $(grep '^Format:' "$dsc")"
cmp "$orig" "$source_archive" || fail "the orig tarball is not the source archive"
echo "ok format 3.0 (quilt), the orig tarball is the source archive"

command -v lintian >/dev/null || skip "lintian is not installed"
code=0
lintian --pedantic "$dsc" >"$WORK/lintian" 2>"$WORK/lintian.err" || code=$?
[ "$code" -eq 0 ] && [ ! -s "$WORK/lintian" ] \
    || fail "lintian --pedantic $(basename "$dsc"), exit code $code: $(cat "$WORK/lintian" "$WORK/lintian.err")"
echo "ok lintian --pedantic reports nothing"

# Unpacked: every file of the committed tree outside debian/, and the
# debian/ of this tree, with the same contents.
dpkg-source --no-check -x "$dsc" "$WORK/unpacked" >"$WORK/unpack.log" 2>&1 \
    || fail "dpkg-source -x failed: $(cat "$WORK/unpack.log")"
mkdir "$WORK/expected"
git -C "$SRC" archive --format=tar HEAD | tar -xf - -C "$WORK/expected"
rm -rf "$WORK/expected/debian"
(cd "$SRC" && git ls-files -z -co --exclude-standard debian | xargs -0 -r stat --printf '%n\0' 2>/dev/null \
    | tar --null -T - -cf -) | tar -xf - -C "$WORK/expected"
rm -rf "$WORK/unpacked/.pc"
diff -r "$WORK/expected" "$WORK/unpacked" >"$WORK/diff" || fail "the unpacked source package differs from the tree:
$(head -n 20 "$WORK/diff")"
echo "ok unpacked, it is the committed tree with this tree's debian/"
