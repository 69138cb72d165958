# vorluna-frame's command line: a good one writes a PNG of the asked size,
# --help prints the usage and ends with 0, and every bad one gets exactly one
# line on stderr, exit code 2 and no file.
source "$(dirname "$0")/lib.sh"

"$BIN/vorluna-frame" --size 7x3 --frame 2 --output "$WORK/good.png" 2>"$WORK/stderr" \
    || fail "a good command line failed: $(cat "$WORK/stderr")"
[ "$(identify -format '%wx%h' "$WORK/good.png")" = 7x3 ] || fail "the frame is not 7x3"
[ ! -s "$WORK/stderr" ] || fail "a good run printed: $(cat "$WORK/stderr")"
echo "ok good command line"

"$BIN/vorluna-frame" --help >"$WORK/help" 2>"$WORK/stderr" || fail "--help: exit code $?"
grep -q '^Usage: ' "$WORK/help" || fail "--help printed no usage"
[ ! -s "$WORK/stderr" ] || fail "--help printed on stderr: $(cat "$WORK/stderr")"
echo "ok --help"

mkdir "$WORK/bad"
out=$WORK/bad/frame.png
for args in "" "--frame 1 --output $out" "--size 8x8 --output $out" "--size 8x8 --frame 1" \
    "--size 8x8 --frame 1 --output" "--size axb --frame 1 --output $out" "--size 8 --frame 1 --output $out" \
    "--size 0x8 --frame 1 --output $out" "--size 8x0 --frame 1 --output $out" "--size -8x8 --frame 1 --output $out" \
    "--size 16385x8 --frame 1 --output $out" "--size 8x16385 --frame 1 --output $out" \
    "--size 8x8 --frame 0 --output $out" "--size 8x8 --frame -3 --output $out" "--size 8x8 --frame x --output $out" \
    "--size 8x8 --frame 1 --output $out extra" "--bogus"; do
    code=0
    # shellcheck disable=SC2086 # each row is a word list; "" means no argument
    "$BIN/vorluna-frame" $args >/dev/null 2>"$WORK/stderr" || code=$?
    [ "$code" -eq 2 ] || fail "'$args': exit code $code"
    [ "$(wc -l <"$WORK/stderr")" -eq 1 ] || fail "'$args': printed $(cat "$WORK/stderr")"
    [ -z "$(find "$WORK/bad" -type f)" ] || fail "'$args': wrote $(find "$WORK/bad" -type f)"
    echo "ok refused '$args'"
done
