#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# REUSE-IgnoreStart
# Puts the licence header on every source file of the project that lacks it:
#   SPDX-License-Identifier: GPL-3.0-or-later
#   SPDX-FileCopyrightText: 2026 the Vorluna authors
# as a comment in the file's own syntax, at the top (after a #! line). Files
# that carry an SPDX-License-Identifier already are left as they are, so it
# can run again after every merge.
# Usage: tools/spdx-headers.sh           adds the missing headers
#        tools/spdx-headers.sh --check   lists the files without, exit code 1 if any
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
[ "${1:-}" = --check ] && check=1

licence='SPDX-License-Identifier: GPL-3.0-or-later'
copyright='SPDX-FileCopyrightText: 2026 the Vorluna authors'

# The source files: C++ and its templates, the resource script, CMake, shell
# scripts, the installer script and the MSI package's source. Tracked files
# in a git tree, else all.
sources() {
    local pattern='(\.(cpp|h|h\.in|rc|cmake|sh|nsi|wxs)|(^|/)CMakeLists\.txt)$'
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files | grep -E "$pattern"
    else
        find . -type f ! -path './build*' ! -path './.*' ! -path './dist/*' | sed 's|^\./||' | grep -E "$pattern"
    fi
}

# header FILE: the two lines, as comments in FILE's language.
header() {
    local marker
    case $1 in
    *.wxs)
        printf '<!-- %s -->\n<!-- %s -->\n' "$licence" "$copyright"
        return
        ;;
    *.cpp | *.h | *.h.in | *.rc) marker='//' ;;
    *.nsi) marker=';' ;;
    *) marker='#' ;;
    esac
    printf '%s %s\n%s %s\n' "$marker" "$licence" "$marker" "$copyright"
}

missing=0
while IFS= read -r file; do
    # Only the first lines count: a file that merely mentions the tag is no exception.
    head -n 5 "$file" | grep -q 'SPDX-License-Identifier:' && continue
    if [ "$check" = 1 ]; then
        echo "$file"
        missing=1
        continue
    fi
    {
        # After a #! line, or an XML declaration, which must come first.
        if head -n 1 "$file" | grep -q '^#!\|^<?xml'; then
            head -n 1 "$file"
            header "$file"
            tail -n +2 "$file"
        else
            header "$file"
            cat "$file"
        fi
    } >"$file.spdx"
    # The file keeps its mode (scripts stay executable).
    chmod --reference="$file" "$file.spdx"
    mv "$file.spdx" "$file"
done < <(sources)
exit "$missing"
# REUSE-IgnoreEnd
