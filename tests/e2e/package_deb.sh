# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# The Debian package that package_make made from this build: lintian finds no
# error; it holds exactly the Linux install layout and Debian's documentation
# files; its control file names the desktop-OpenGL Qt and Mesa's GL; and,
# unpacked, its XScreenSaver hack shows an exact frame of the animation
# inside a host window and ends with 0 when the host goes away.
source "$(dirname "$0")/lib.sh"

version=${VORLUNA_VERSION:?project version}
deb=$(cd "$BIN/.." && pwd)/packages/vorluna_${version}_amd64.deb
[ -f "$deb" ] || fail "$deb not found (made by the package_make test)"

# --- lintian ------------------------------------------------------------------
command -v lintian >/dev/null || skip "lintian is not installed"
code=0
lintian --info --fail-on error "$deb" >"$WORK/lintian" 2>"$WORK/lintian.err" || code=$?
grep -v '^N:' "$WORK/lintian" | grep . | sed 's/^/  /' || true
[ "$code" -eq 0 ] || fail "lintian exit code $code: $(grep '^E:' "$WORK/lintian") $(cat "$WORK/lintian.err")"
echo "ok lintian reports no error"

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
- ./usr/share/doc/vorluna/changelog.gz
- ./usr/share/doc/vorluna/copyright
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
[ "$(field Package) $(field Version) $(field Architecture)" = "vorluna $version amd64" ] \
    || fail "package, version, architecture: $(field Package) $(field Version) $(field Architecture)"
[ "$(field Recommends)" = "xscreensaver | xsecurelock" ] || fail "Recommends: $(field Recommends)"
depends=$(field Depends)
# Every package named, alternatives included, versions left out.
names=$(sed 's/ *([^)]*)//g; s/, /\n/g; s/ | /\n/g' <<<"$depends")
for package in libqt5widgets5 libqt5gui5 libqt5core5a libqt5x11extras5 libgl1 libglx-mesa0 libxcb1 libc6 libstdc++6 libgcc-s1; do
    grep -qxF "$package" <<<"$names" || fail "Depends lacks $package: $depends"
done
! grep -q gles <<<"$depends" || fail "Depends names a GLES variant: $depends"
echo "ok Depends: $depends"

# --- the documentation ----------------------------------------------------------
dpkg-deb -x "$deb" "$WORK/root"
doc=$WORK/root/usr/share/doc/vorluna
head -n1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "copyright is not in the machine-readable format"
grep -qx 'License: GPL-3+' "$doc/copyright" || fail "copyright names no GPL-3+ licence"
gzip -t "$doc/changelog.gz" || fail "changelog.gz is no gzip file"
# gzip -n: no file name, no time stamp (bytes 4 to 7 zero, flag byte without FNAME).
[ "$(od -An -tx1 -j3 -N5 "$doc/changelog.gz" | tr -d ' ')" = 0000000000 ] \
    || fail "changelog.gz keeps a name or a time stamp"
[ "$(gzip -dc "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version)" = "$version" ] \
    || fail "the changelog's last entry is not version $version"
echo "ok copyright and changelog"

# --- the unpacked programs ------------------------------------------------------
[ "$(env -u DISPLAY "$WORK/root/usr/bin/vorluna" --version)" = "Vorluna $version" ] \
    || fail "the packaged program's --version: $(env -u DISPLAY "$WORK/root/usr/bin/vorluna" --version 2>&1)"
echo "ok the packaged program is version $version"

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
screenshot_regions "$WORK/shown" "${W}x$H+$x+$y" || fail "the hack draws nothing in the host window"
frame=$(matching_frame "$WORK/shown-1.png" "${W}x$H" 100) \
    || fail "the host shows none of frames 1..100: $(explain_mismatch "$WORK/shown-1.png" "${W}x$H" 100)"
echo "ok the packaged hack shows frame $frame in the host window"
host_command hide
expect_saver_end "the packaged hack ends when the host is hidden" "$HACK" "$WORK/hack.err"
[ -z "$(display_processes vorluna)" ] || fail "a vorluna process is left"
stop_host
