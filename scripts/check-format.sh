#!/usr/bin/env bash
# Every C++ file is as clang-format writes it.
set -uo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -co --exclude-standard -- '*.h' '*.cpp' | while read -r f; do [[ -f $f ]] && echo "$f"; done)
((${#files[@]} == 0)) && exit 0
if ! clang-format --dry-run -Werror "${files[@]}" 2>/tmp/bly-format.$$; then
    grep -E '^[^ ].*(error|warning)' /tmp/bly-format.$$ | cut -d: -f1 | sort -u | sed 's/^/not formatted: /' >&2
    rm -f /tmp/bly-format.$$
    echo "Run: clang-format -i FILE" >&2
    exit 1
fi
rm -f /tmp/bly-format.$$
