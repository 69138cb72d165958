# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# `cmake --install` into a DESTDIR, with the prefix given at install time:
# the program, XScreenSaver's hack entry (a link to the program), the hack's
# description, the MATE screen-saver entry and the man page, each where the
# hosts look for them, in the form the hosts' own entries take.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

build=$(cd "$BIN/.." && pwd)
root=$WORK/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$WORK/install.log" || fail "install: $(cat "$WORK/install.log")"

expected=(
    /usr/bin/vorluna
    /usr/libexec/xscreensaver/vorluna
    /usr/share/xscreensaver/config/vorluna.xml
    /usr/share/applications/screensavers/vorluna.desktop
    /usr/share/man/man6/vorluna.6x
)
installed=$(cd "$root" && find . ! -type d | sed 's/^\.//' | sort)
[ "$installed" = "$(printf '%s\n' "${expected[@]}" | sort)" ] || fail "installed: $installed"
[ "$(sort "$build/install_manifest.txt")" = "$(printf '%s\n' "${expected[@]}" | sort)" ] \
    || fail "the manifest lists: $(cat "$build/install_manifest.txt")"
echo "ok the five files, and the manifest lists them"

# The program, runnable; the hack a relative link to it, so the tree can move.
cmp -s "$root/usr/bin/vorluna" "$BIN/Vorluna.scr" || fail "bin/vorluna is not the built program"
[ -x "$root/usr/bin/vorluna" ] || fail "bin/vorluna is not executable"
[ "$(readlink "$root/usr/libexec/xscreensaver/vorluna")" = ../../bin/vorluna ] \
    || fail "the hack links to $(readlink "$root/usr/libexec/xscreensaver/vorluna")"
echo "ok bin/vorluna, and the hack links to it"

# XScreenSaver's description, in the form of its own: the name the hack is
# run by, the label shown, GL, and --root.
xml=$root/usr/share/xscreensaver/config/vorluna.xml
xmllint --noout "$xml" || fail "vorluna.xml is not well-formed"
[ "$(xmllint --xpath 'string(/screensaver/@name)' "$xml")" = vorluna ] || fail "screensaver name"
[ "$(xmllint --xpath 'string(/screensaver/@_label)' "$xml")" = Vorluna ] || fail "screensaver label"
[ "$(xmllint --xpath 'string(/screensaver/@gl)' "$xml")" = yes ] || fail "not marked gl"
[ "$(xmllint --xpath 'string(/screensaver/command/@arg)' "$xml")" = --root ] || fail "no --root"
[ -n "$(xmllint --xpath 'normalize-space(/screensaver/_description)' "$xml")" ] || fail "no description"
# The description ends as the stock ones do, in a paragraph of its own:
# "Written by NAME; YEAR." (the settings show the year beside the title).
# A stock description, where installed, is held to the same rule.
credit_line() {
    local text
    text=$(xmllint --xpath 'string(/screensaver/_description)' "$1")
    sed '/^[[:space:]]*$/d' <<<"$text" | tail -n1 | sed 's/^[[:space:]]*//; s/[[:space:]]*$//'
}
# credit_paragraph FILE: 1 when a blank line comes right before the credit.
credit_paragraph() {
    xmllint --xpath 'string(/screensaver/_description)' "$1" \
        | awk 'NF { if (/^Written by /) print blank; blank = 0; next } { blank = 1 }' | tail -n1
}
credit='^Written by [^;]+; [0-9]{4}(, [0-9]{4})*\.$'
for file in "$xml" /usr/share/xscreensaver/config/superquadrics.xml; do
    [ -f "$file" ] || continue
    [[ $(credit_line "$file") =~ $credit ]] || fail "$(basename "$file"): the description ends in '$(credit_line "$file")'"
    [ "$(credit_paragraph "$file")" = 1 ] || fail "$(basename "$file"): the credit is no paragraph of its own"
done
echo "ok vorluna.xml"

# MATE's entry names the hack by its full path at the prefix given.
entry=$root/usr/share/applications/screensavers/vorluna.desktop
desktop-file-validate "$entry" >"$WORK/validate.log" 2>&1 || fail "vorluna.desktop: $(cat "$WORK/validate.log")"
grep -qx 'Exec=/usr/libexec/xscreensaver/vorluna --root' "$entry" || fail "Exec: $(grep Exec "$entry")"
grep -qx 'TryExec=/usr/libexec/xscreensaver/vorluna' "$entry" || fail "TryExec: $(grep TryExec "$entry")"
grep -qx 'OnlyShowIn=MATE;' "$entry" || fail "not for MATE"
echo "ok vorluna.desktop"

# The man page renders without a warning, checked as lintian checks it.
LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
    "$root/usr/share/man/man6/vorluna.6x" >/dev/null 2>"$WORK/man.log" || fail "man: $(cat "$WORK/man.log")"
[ ! -s "$WORK/man.log" ] || fail "man warns: $(cat "$WORK/man.log")"
echo "ok vorluna.6x"

# Another prefix moves every path, the MATE entry's too.
DESTDIR=$WORK/local cmake --install "$build" --prefix /usr/local >/dev/null
grep -qx 'Exec=/usr/local/libexec/xscreensaver/vorluna --root' "$WORK/local/usr/local/share/applications/screensavers/vorluna.desktop" \
    || fail "with /usr/local: $(grep Exec "$WORK/local/usr/local/share/applications/screensavers/vorluna.desktop")"
[ -x "$WORK/local/usr/local/libexec/xscreensaver/vorluna" ] || fail "with /usr/local: no hack"
echo "ok --prefix /usr/local"
