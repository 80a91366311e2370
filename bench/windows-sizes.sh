#!/bin/sh
# The sizes of the Windows program and of its installer, as rows for
# bench/report.sh. There is no target: the figures go into the notes.
#   bench/windows-sizes.sh [windows-build-dir]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-windows}
for file in kestrava.exe kestrava-setup.exe; do
    bytes=$(stat -c %s "$dir/$file")
    printf '%s\n' "$file: $bytes bytes"
    printf '@bench\tsize of %s\t%s KiB\t%s\t%s\n' "$file" "$(((bytes + 1023) / 1024))" "-" "info"
done
