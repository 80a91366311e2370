#!/bin/sh
# Fails when clang-format would change a file of the program itself (the
# core and both front ends), naming each such file; tests and benchmarks
# are formatted alike but not held to it here.
#   check-format.sh            check
#   check-format.sh --fix      rewrite those files in place
set -eu
cd "$(dirname "$0")/.."
files=$(git ls-files -- 'app/*' 'exam/*' 'audio/*' 'ui/*' 'linux/*' 'windows/*' | grep -E '\.(cpp|h)$')
if [ "${1:-}" = --fix ]; then
    # shellcheck disable=SC2086
    clang-format -i $files
    exit 0
fi
unformatted=""
for file in $files; do
    if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
        unformatted="$unformatted $file"
    fi
done
if [ -n "$unformatted" ]; then
    echo "not as .clang-format writes them (tools/check-format.sh --fix):" >&2
    for file in $unformatted; do echo "  $file" >&2; done
    exit 1
fi
echo "format: $(echo "$files" | wc -l) files as .clang-format writes them"
