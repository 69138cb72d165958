# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# The preview in MATE's own settings program, mate-screensaver-preferences,
# under MATE's window manager (marco): minimising the window unmaps its frame,
# so the preview pane becomes unviewable without being unmapped itself; the
# same Vorluna process must go on and animate again once the window is back,
# and end when the window closes.
#
# MATE runs only hacks in its own known folders (/usr/libexec/xscreensaver
# among them), so the test binds a folder holding the built program over
# that one, in a mount namespace of its own: nothing outside the test sees it.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

for tool in mate-screensaver-preferences marco dbus-daemon gsettings unshare; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
hacks=/usr/libexec/xscreensaver
if [ -z "${VORLUNA_MATE_NAMESPACE:-}" ]; then
    unshare -m true 2>/dev/null || skip "no mount namespace here (unshare -m needs root)"
    trap - EXIT
    rm -rf "$WORK"
    exec unshare -m env VORLUNA_MATE_NAMESPACE=1 bash "$0" "$@"
fi
mkdir -p "$WORK/hacks"
ln -s "$(cd "$BIN" && pwd)/Vorluna.scr" "$WORK/hacks/vorluna"
[ -d "$hacks" ] || fail "$hacks does not exist"
mount --bind "$WORK/hacks" "$hacks" || skip "cannot bind a folder over $hacks"

# The theme entry as installed, naming the hack by its installed path.
mkdir -p "$WORK/data/applications/screensavers"
sed 's|@HACKDIR@|'"$hacks"'|g' "$SRC/hosts/vorluna.desktop.in" >"$WORK/data/applications/screensavers/vorluna.desktop"
export XDG_DATA_DIRS=$WORK/data:/usr/share XDG_CONFIG_HOME=$WORK/config HOME=$WORK/home
# Settings in a file of the test's own; GIO kept to local files, so that no
# gvfs daemon starts (and mounts into the runtime folder).
export XDG_CURRENT_DESKTOP=MATE GSETTINGS_BACKEND=keyfile NO_AT_BRIDGE=1
export GIO_USE_VFS=local GIO_USE_VOLUME_MONITOR=unix GVFS_DISABLE_FUSE=1
mkdir -p "$HOME"
gsettings set org.mate.screensaver mode single
gsettings set org.mate.screensaver themes "['screensavers-vorluna']"

start_xvfb 1024x768
marco --no-composite --replace >"$WORK/marco.log" 2>&1 &
CLEANUP_PIDS+=($!)
# A session bus of the test's own, ended with it.
dbus-daemon --session --nofork --print-address=3 3>"$WORK/bus" 2>/dev/null &
CLEANUP_PIDS+=($!)
wait_until 5 written "$WORK/bus" || true
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$WORK/bus") || fail "no session bus"
export DBUS_SESSION_BUS_ADDRESS
mate-screensaver-preferences >"$WORK/preferences.log" 2>&1 &
CLEANUP_PIDS+=($!)
dialog=$(wait_for_window "Screensaver Preferences" 20) || fail "the Screensaver Preferences did not open"

# vorluna_processes: the ids of the Vorluna processes on this display.
vorluna_processes() {
    display_processes vorluna
}
# vorluna_started: sets pid to the Vorluna processes; false while there is none.
vorluna_started() {
    pid=$(vorluna_processes)
    [ -n "$pid" ]
}
wait_until 20 vorluna_started || true
[ -n "$pid" ] || fail "the preferences started no Vorluna: $(cat "$WORK/preferences.log")"
[ "$(wc -w <<<"$pid")" -eq 1 ] || fail "more than one Vorluna: $pid"
view=$(wait_for_windows "$pid" 1 10 | head -n1) || fail "Vorluna shows no window"
echo "ok the preferences run Vorluna (process $pid) in their preview"

# animates LABEL: the view's picture changes within two seconds.
animates() {
    local geometry first i
    geometry=$(window_geometry "$view")
    screenshot_regions "$WORK/a" "$geometry" || fail "$1: the preview shows nothing"
    first=$WORK/a-1.png
    mv "$first" "$WORK/first.png"
    wait_until 5 picture_changed "$1" "$geometry" || fail "$1: the preview does not animate"
}

# picture_changed LABEL GEOMETRY: true when the region differs from first.png.
picture_changed() {
    screenshot_regions "$WORK/a" "$2" || fail "$1: the preview shows nothing"
    [ "$(pixel_difference "$WORK/first.png" "$WORK/a-1.png")" != 0 ]
}

# view_state STATE: true when the view's map state is STATE.
view_state() {
    xwininfo -id "$view" 2>/dev/null | grep -q "Map State: $1\$"
}
animates "at start"
echo "ok the preview animates"

for round in 1 2; do
    xdotool windowminimize "$dialog"
    wait_until 2 view_state IsUnviewable || true
    # A watch that counts the pane's ancestors ends the program within half a
    # second of this.
    sleep 1.5
    kill -0 "$pid" 2>/dev/null || fail "round $round: minimising the preferences ended Vorluna"
    xwininfo -id "$view" | grep -q 'Map State: IsUnviewable' || fail "round $round: minimising left the preview viewable"
    xdotool windowactivate "$dialog" 2>/dev/null || xdotool windowmap "$dialog"
    wait_until 2 view_state IsViewable || true
    [ "$(vorluna_processes)" = "$pid" ] || fail "round $round: after the restore the Vorluna processes are $(vorluna_processes), not $pid"
    animates "round $round, restored"
    echo "ok round $round: minimised and restored, the same Vorluna animates again"
done

# Closing the preferences destroys the pane: the preview ends with it.
xdotool windowclose "$dialog" 2>/dev/null || xdotool key --window "$dialog" Escape
wait_until 3 ended "$pid" || fail "Vorluna still runs three seconds after the preferences closed"
echo "ok closing the preferences ends Vorluna"
