# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# The Debian packages that package_make made with dpkg-buildpackage: their
# version is the project's with a Debian revision; lintian --pedantic finds
# nothing; the package holds exactly the Linux install layout, Debian's
# documentation files, the project's README.md and NEWS and its lintian
# overrides, and its -dbgsym the
# program's symbols; its control file names the
# desktop-OpenGL Qt and exactly the checked Depends (package_deb.depends);
# unpacked, its program passes the autopkgtests of debian/tests, and its
# XScreenSaver hack shows an exact frame of the animation inside a host
# window and ends with 0 when the host goes away.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

version=${VORLUNA_VERSION:?project version}
# The package's version is the project's with a Debian revision: 1.0.0-1.
debian_version=$(dpkg-parsechangelog -l "$SRC/debian/changelog" -S Version)
[[ $debian_version =~ ^(.*)-[0-9][^-]*$ ]] && [ "${BASH_REMATCH[1]}" = "$version" ] \
    || fail "debian/changelog's last entry is $debian_version, not CMakeLists.txt's project version $version with a Debian revision"
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
packages=$(cd "$BIN/.." && pwd)/packages
deb=$packages/vorluna_${debian_version}_$arch.deb
dbgsym=$packages/vorluna-dbgsym_${debian_version}_$arch.deb
[ -f "$deb" ] || fail "$deb not found (made by the package_make test)"
[ -f "$dbgsym" ] || fail "$dbgsym not found (made by the package_make test)"

# --- lintian ------------------------------------------------------------------
command -v lintian >/dev/null || skip "lintian is not installed"
for file in "$deb" "$dbgsym"; do
    code=0
    lintian --pedantic "$file" >"$WORK/lintian" 2>"$WORK/lintian.err" || code=$?
    [ "$code" -eq 0 ] && [ ! -s "$WORK/lintian" ] \
        || fail "lintian --pedantic $(basename "$file"), exit code $code: $(cat "$WORK/lintian" "$WORK/lintian.err")"
done
echo "ok lintian --pedantic reports nothing"

# --- the file list --------------------------------------------------------------
# Type and path of every member: d directory, - file, l symbolic link.
dpkg-deb -c "$deb" | awk '{ print substr($1, 1, 1), $6 }' | LC_ALL=C sort >"$WORK/members"
LC_ALL=C sort >"$WORK/expected" <<'EOF'
d ./
d ./usr/
d ./usr/bin/
- ./usr/bin/vorluna
d ./usr/libexec/
d ./usr/libexec/xscreensaver/
l ./usr/libexec/xscreensaver/vorluna
d ./usr/share/
d ./usr/share/applications/
d ./usr/share/applications/screensavers/
- ./usr/share/applications/screensavers/vorluna.desktop
d ./usr/share/doc/
d ./usr/share/doc/vorluna/
- ./usr/share/doc/vorluna/NEWS.gz
- ./usr/share/doc/vorluna/README.md.gz
- ./usr/share/doc/vorluna/changelog.Debian.gz
- ./usr/share/doc/vorluna/copyright
d ./usr/share/lintian/
d ./usr/share/lintian/overrides/
- ./usr/share/lintian/overrides/vorluna
d ./usr/share/man/
d ./usr/share/man/man6/
- ./usr/share/man/man6/vorluna.6x.gz
d ./usr/share/xscreensaver/
d ./usr/share/xscreensaver/config/
- ./usr/share/xscreensaver/config/vorluna.xml
EOF
diff -u "$WORK/expected" "$WORK/members" >"$WORK/diff" || fail "the package's files differ from the layout:
$(cat "$WORK/diff")"
# Owned by root, with the modes Debian expects.
dpkg-deb -c "$deb" | awk '$2 != "root/root" || ($1 !~ /^(drwxr-xr-x|-rwxr-xr-x|-rw-r--r--|lrwxrwxrwx)$/)' >"$WORK/odd"
[ ! -s "$WORK/odd" ] || fail "members with other owners or modes: $(cat "$WORK/odd")"
echo "ok the package holds exactly the install layout and its documentation"

# --- the control file -----------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package) $(field Version) $(field Architecture)" = "vorluna $debian_version $arch" ] \
    || fail "package, version, architecture: $(field Package) $(field Version) $(field Architecture)"
[ "$(field Recommends)" = "xscreensaver | xsecurelock" ] || fail "Recommends: $(field Recommends)"
[ "$(field Suggests)" = qtwayland5 ] || fail "Suggests: $(field Suggests)"
depends=$(field Depends)
printf '%s\n' "${depends//, /$'\n'}" | LC_ALL=C sort >"$WORK/depends"
grep -v '^#' "$SRC/tests/e2e/package_deb.depends" | grep . | LC_ALL=C sort >"$WORK/checked"
diff -u "$WORK/checked" "$WORK/depends" >"$WORK/diff" \
    || fail "Depends is not the list in tests/e2e/package_deb.depends:
$(cat "$WORK/diff")"
! grep -q gles <<<"$depends" || fail "Depends names a GLES variant: $depends"
echo "ok Depends: $depends"

# --- the documentation ----------------------------------------------------------
dpkg-deb -x "$deb" "$WORK/root"
doc=$WORK/root/usr/share/doc/vorluna
head -n1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "copyright is not in the machine-readable format"
grep -qx 'License: GPL-3+' "$doc/copyright" || fail "copyright names no GPL-3+ licence"
gzip -t "$doc/changelog.Debian.gz" || fail "changelog.Debian.gz is no gzip file"
# gzip -n: no file name, no time stamp (bytes 4 to 7 zero, flag byte without FNAME).
[ "$(od -An -tx1 -j3 -N5 "$doc/changelog.Debian.gz" | tr -d ' ')" = 0000000000 ] \
    || fail "changelog.Debian.gz keeps a name or a time stamp"
[ "$(gzip -dc "$doc/changelog.Debian.gz" | dpkg-parsechangelog -l - -S Version)" = "$debian_version" ] \
    || fail "the changelog's last entry is not version $debian_version"
# The project's own documents, as they stand in the source (debian/docs).
for name in README.md NEWS; do
    gzip -dc "$doc/$name.gz" | cmp -s - "$SRC/$name" || fail "$name.gz is not the source's $name"
done
echo "ok copyright, changelog, README.md and NEWS"

# --- the symbols ----------------------------------------------------------------
# The program is stripped; its -dbgsym holds the debug file that its build ID
# names, with the symbols of the program's own code.
build_id() { readelf -n "$1" 2>/dev/null | awk '/Build ID:/ { print $3 }'; }
program=$WORK/root/usr/bin/vorluna
id=$(build_id "$program")
[ -n "$id" ] || fail "the program has no build ID"
readelf -S "$program" >"$WORK/program.sections"
! grep -q '\.debug_info' "$WORK/program.sections" || fail "the program is not stripped"
dpkg-deb -x "$dbgsym" "$WORK/dbgsym"
debug=$WORK/dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
[ -f "$debug" ] || fail "the -dbgsym package has no $(basename "$debug"): $(dpkg-deb -c "$dbgsym" | awk '{ print $6 }')"
[ "$(build_id "$debug")" = "$id" ] || fail "the debug file's build ID is $(build_id "$debug"), not $id"
readelf -S "$debug" >"$WORK/debug.sections" 2>/dev/null
grep -q '\.debug_info' "$WORK/debug.sections" || fail "the debug file has no debug information"
nm -C "$debug" >"$WORK/symbols" || fail "nm cannot read the debug file"
grep -q ' FractalImage::' "$WORK/symbols" || fail "the debug file lacks FractalImage's symbols"
[ "$(dpkg-deb -f "$dbgsym" Depends)" = "vorluna (= $debian_version)" ] || fail "-dbgsym Depends: $(dpkg-deb -f "$dbgsym" Depends)"
echo "ok the -dbgsym package holds the program's symbols (build ID $id)"

# --- the autopkgtests ------------------------------------------------------------
# debian/tests run on the unpacked package (not installed into this machine),
# from the source tree as autopkgtest runs them; every test in the control file.
tests=$(sed -n 's/^Tests: *//p' "$SRC/debian/tests/control" | tr ', ' '\n' | grep .)
[ -n "$tests" ] || fail "debian/tests/control names no test"
for name in $tests; do
    mkdir -p "$WORK/autopkgtest/$name"
    code=0
    (cd "$SRC" && PATH=$WORK/root/usr/bin:$PATH AUTOPKGTEST_TMP=$WORK/autopkgtest/$name \
        timeout 60 "debian/tests/$name") >"$WORK/autopkgtest/$name.log" 2>&1 || code=$?
    [ "$code" -eq 0 ] || fail "autopkgtest $name: exit code $code: $(cat "$WORK/autopkgtest/$name.log")"
    sed 's/^/  /' "$WORK/autopkgtest/$name.log"
done
echo "ok the autopkgtests pass: $(tr '\n' ' ' <<<"$tests")"

# The hack inside a host window of this test's own, run the way XScreenSaver
# runs it: the window in XSCREENSAVER_WINDOW, --root. An exact frame of the
# animation fills the window.
start_xvfb 640x480
W=161
H=117
start_host 10 "$BIN/previewhost" "$W" "$H"
XSCREENSAVER_WINDOW=$(printf '0x%X' "$HOST_ID") "$WORK/root/usr/libexec/xscreensaver/vorluna" --root \
    2>"$WORK/hack.err" &
HACK=$!
CLEANUP_PIDS+=("$HACK")
host_command where
read -r x y _ <<<"$HOST_ANSWER"
expect_frame "the packaged hack" "${W}x$H+$x+$y"
echo "ok the packaged hack shows frame $FRAME in the host window"
host_command hide
expect_saver_end "the packaged hack ends when the host is hidden" "$HACK" "$WORK/hack.err"
[ -z "$(display_processes vorluna)" ] || fail "a vorluna process is left"
stop_host
