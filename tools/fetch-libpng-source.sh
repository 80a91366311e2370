#!/bin/sh
# Unpacks Debian's libpng1.6 source package into DIR/libpng-src, for the
# Windows build to compile as a static library (there is no mingw libpng
# package). The source entries are made from this machine's own archive
# entries, with a private apt state under DIR, so the system's apt
# configuration is left as it is. A second run finds the tree and returns.
#   fetch-libpng-source.sh DIR
set -eu
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
dir=$(mkdir -p "$1" && cd "$1" && pwd)
[ -f "$dir/libpng-src/png.h" ] && exit 0

apt_dir="$dir/apt"
rm -rf "$apt_dir" "$dir/libpng-unpack"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$dir/libpng-unpack"

# The release's own suites (for example bookworm, bookworm-updates,
# bookworm-security) from both source formats, turned into source entries.
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v codename="$codename" '
        BEGIN { RS = ""; ORS = "\n\n" }
        /(^|\n)Types:[^\n]*deb/ && $0 ~ ("(^|\n)Suites:[^\n]*" codename) && $0 !~ /(^|\n)Enabled: *no/ {
            sub(/Types:[^\n]*/, "Types: deb-src")
            print
        }' "$file"
done >"$apt_dir/sources.list.d/release-src.sources"
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -n "s/^[[:space:]]*deb[[:space:]]\(.*[[:space:]]$codename[^[:space:]]*[[:space:]].*\)/deb-src \1/p" "$file"
done >"$apt_dir/sources.list.d/release-src.list"
if [ ! -s "$apt_dir/sources.list.d/release-src.sources" ] && [ ! -s "$apt_dir/sources.list.d/release-src.list" ]; then
    echo "$0: no archive entry for $codename in /etc/apt" >&2
    exit 1
fi

private_apt() {
    tool=$1
    shift
    "$tool" -q \
        -o Dir::Etc::SourceList=/dev/null \
        -o Dir::Etc::SourceParts="$apt_dir/sources.list.d" \
        -o Dir::State::Lists="$apt_dir/lists" \
        -o Dir::Cache="$apt_dir/cache" \
        -o APT::Sandbox::User="$(id -un)" \
        "$@"
}
private_apt apt-get update
# The newest version first; a mirror may not serve every version's sources.
versions=$(private_apt apt-cache showsrc libpng1.6 | sed -n 's/^Version: //p' | sort -V -r -u)
fetched=""
for version in $versions; do
    if (cd "$dir/libpng-unpack" && private_apt apt-get source "libpng1.6=$version"); then
        fetched=$version
        break
    fi
    rm -rf "$dir/libpng-unpack" && mkdir -p "$dir/libpng-unpack"
done
[ -n "$fetched" ] || { echo "$0: no libpng1.6 source package could be fetched" >&2; exit 1; }

# apt-get source names the tree after the version; the build wants one name.
tree=$(find "$dir/libpng-unpack" -mindepth 1 -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)
[ -n "$tree" ] && [ -f "$tree/png.h" ] || { echo "$0: no libpng tree unpacked" >&2; exit 1; }
rm -rf "$dir/libpng-src"
mv "$tree" "$dir/libpng-src"
rm -rf "$dir/libpng-unpack" "$apt_dir"
