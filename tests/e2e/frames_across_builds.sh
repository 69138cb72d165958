# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# This build's frames against another build's (VORLUNA_REFERENCE_BIN: the Qt 5
# build, for the Qt 6 one), pixel for pixel: the first cycle's fixed palette
# and the random ones of the cycles after it. With the end-to-end tests, which
# hold each build's screen to its own frame tool, the screens agree too.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

reference=${VORLUNA_REFERENCE_BIN:-}
[ -n "$reference" ] || skip "no other build to compare with (VORLUNA_REFERENCE_BIN)"
[ -x "$reference/vorluna-frame" ] || fail "no frame tool in $reference"
[ "$(realpath "$reference")" != "$(realpath "$BIN")" ] || fail "$reference is this build"

# Sizes and frames: the first picture, the first cycle's end, the next two
# cycles' random palettes, and odd sizes with the vector kernels' tails.
for row in 1920x1080:1 960x540:120 640x360:392 640x360:393 333x201:700 97x61:1200; do
    size=${row%:*}
    frame=${row#*:}
    "$BIN/vorluna-frame" --size "$size" --frame "$frame" --output "$WORK/this.png" || fail "this build: $size frame $frame"
    "$reference/vorluna-frame" --size "$size" --frame "$frame" --output "$WORK/other.png" \
        || fail "$reference: $size frame $frame"
    difference=$(pixel_difference "$WORK/this.png" "$WORK/other.png")
    [ "$difference" = 0 ] || fail "$size frame $frame: $difference pixels differ from $reference's"
    echo "ok $size frame $frame"
done
