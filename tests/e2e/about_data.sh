# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# The About dialog's configured credit and link (cmake/aboutdata.cmake): any
# text, quotes, backslashes, markup and semicolons included, reaches the
# program exactly as configured; a link that is not a plain https URL, an
# empty author or caption, or a control character stops the configuration.
# (The dialog showing such text literally is tst_dialogs' part.)
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# write_header OUTPUT AUTHOR TITLE URL CAPTION: runs the generator as a script.
write_header() {
    cmake -DOUTPUT="$1" -DVORLUNA_ABOUT_AUTHOR="$2" -DVORLUNA_ABOUT_AUTHOR_TITLE="$3" \
          -DVORLUNA_ABOUT_URL="$4" -DVORLUNA_ABOUT_LINK_CAPTION="$5" \
          -P "$SRC/cmake/aboutdata.cmake" >"$WORK/cmake.log" 2>&1
}

# Accepted: the generated header compiles, and its strings are the values.
cat >"$WORK/print.cpp" <<'EOF'
#include "dialogs/aboutdata.h"
#include <cstdio>
int main()
{
    std::printf("%s\n%s\n%s\n%s\n", AboutData::Author, AboutData::AuthorTitle, AboutData::Url, AboutData::LinkCaption);
}
EOF
accepted=(
    "the Vorluna authors||https://en.wikipedia.org/wiki/Mandelbrot_set|The Mandelbrot set"
    "<b>A & \"B\"</b> 'C' \\ \\\" ;é|Dr.|https://example.org:8443/a_(b)?x=1&y=2;z#top|</a><a href=\"x\">&amp; \${X} @Author@"
)
for row in "${accepted[@]}"; do
    IFS='|' read -r author title url caption <<<"$row"
    rm -rf "$WORK/out"
    write_header "$WORK/out" "$author" "$title" "$url" "$caption" || fail "rejected '$row': $(cat "$WORK/cmake.log")"
    c++ -std=c++17 -I"$WORK/out" "$WORK/print.cpp" -o "$WORK/print" 2>"$WORK/c++.log" \
        || fail "header for '$row' does not compile: $(cat "$WORK/c++.log")"
    [ "$("$WORK/print")" = "$(printf '%s\n' "$author" "$title" "$url" "$caption")" ] \
        || fail "'$row' came out as: $("$WORK/print")"
    echo "ok accepted: $row"
done

# Rejected: the configuration stops, with a message, and writes nothing.
ok_url=https://example.org/
rejected=(
    "A||http://example.org/|Link"
    "A||javascript:alert(1)|Link"
    "A||https://example.org/\"onclick=\"x|Link"
    "A||https://example.org/<b>|Link"
    "A||https://exa mple.org/|Link"
    "A||https://|Link"
    "A||$ok_url|"
    "|Dr.|$ok_url|Link"
    "A$(printf '\t')B||$ok_url|Link"
    "A||$ok_url|Line$(printf '\r')break"
)
for row in "${rejected[@]}"; do
    IFS='|' read -r author title url caption <<<"$row"
    rm -rf "$WORK/out"
    ! write_header "$WORK/out" "$author" "$title" "$url" "$caption" || fail "accepted '$row'"
    grep -q 'must' "$WORK/cmake.log" || fail "'$row': no explanation: $(cat "$WORK/cmake.log")"
    [ ! -e "$WORK/out" ] || fail "'$row': wrote $(find "$WORK/out")"
    echo "ok rejected: $(tr '\t\r' '??' <<<"$row")"
done
