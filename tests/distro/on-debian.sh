#!/bin/sh
# Tries the README's set-up on another Debian release, as a new user meets
# it there: a minimal system of RELEASE is made with debootstrap in a folder,
# the source tree is copied into it, and inside it, as root,
#   1. `apt-get install make`, then the set-up of `make run`
#      (tools/install-deps.sh run) and its build,
#   2. the set-up of `make test` and the Linux test suite (every test but
#      those that run the Windows program under Wine),
#   3. the Debian package built on this machine (`make package`, found in
#      BUILD_DIR) is installed with what it depends on and started once
#      (tests/package/start-installed.sh on a private Xvfb).
# Each step's time and the suite's result are printed at the end.
#   tests/distro/on-debian.sh RELEASE [BUILD_DIR]
# for example `tests/distro/on-debian.sh trixie`. Needs root, debootstrap and
# a few GB of disk in ${KESTRAVA_DISTRO_DIR:-/var/tmp/kestrava-RELEASE}; it
# downloads the whole tool chain and builds everything, so it takes an hour
# or more on two cores. Run it again and the system made before is reused.
set -eu
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 RELEASE [BUILD_DIR]" >&2; exit 2; }
release=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${2:-$source_dir/build}
root=${KESTRAVA_DISTRO_DIR:-/var/tmp/kestrava-$release}
mirror=${KESTRAVA_DEBIAN_MIRROR:-http://deb.debian.org/debian}
[ "$(id -u)" -eq 0 ] || { echo "$0: run as root (debootstrap and chroot)" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "$0: needs debootstrap (apt-get install debootstrap)" >&2; exit 1; }

now() { date +%s; }
report=""
note() {
    report="$report$1
"
    echo "== on-debian $release: $1"
}

mounted=""
cleanup() {
    for point in $mounted; do umount -l "$point" 2>/dev/null || true; done
}
trap cleanup EXIT INT TERM

start=$(now)
if [ ! -x "$root/usr/bin/apt-get" ]; then
    mkdir -p "$root"
    debootstrap --variant=minbase "$release" "$root" "$mirror"
fi
note "minimal system: $(($(now) - start)) s, $(cat "$root/etc/debian_version")"

for point in proc sys dev dev/pts; do
    case $point in
    proc) mount -t proc proc "$root/proc" ;;
    sys) mount --bind /sys "$root/sys" ;;
    *) mount --bind "/$point" "$root/$point" ;;
    esac
    mounted="$root/$point $mounted"
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
# Packages installed in the folder start no services of their own.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"

# The source as committed and as it stands, without any build.
rm -rf "$root/root/kestrava"
mkdir -p "$root/root/kestrava"
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
    tar -cf - --no-recursion --null -T -) | tar -xf - -C "$root/root/kestrava"

inside() {
    chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
        DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 sh -c "cd /root/kestrava && $1"
}

start=$(now)
inside "apt-get update -q && apt-get install -y -q --no-install-recommends make"
inside "make deps-run"
note "set-up of make run (apt-get install make, install-deps.sh run): $(($(now) - start)) s"
start=$(now)
inside "make build JOBS=$(nproc)" >"$root/root/build.log" 2>&1 || { tail -n 40 "$root/root/build.log"; exit 1; }
note "make run's build: $(($(now) - start)) s"

start=$(now)
inside "make deps-test"
note "set-up of make test (install-deps.sh test): $(($(now) - start)) s"
start=$(now)
suite=0
inside "cmake -S . -B build -DKESTRAVA_WINDOWS_TESTS=OFF >/dev/null && cmake --build build -j$(nproc) >/dev/null &&
    cd build && ctest --output-on-failure --timeout 600" >"$root/root/ctest.log" 2>&1 || suite=$?
note "Linux test suite: $(($(now) - start)) s, $(grep -E 'tests passed' "$root/root/ctest.log" || echo 'no result')"
grep -A30 'The following tests FAILED' "$root/root/ctest.log" || true

# The package is looked for only now: it may be built while the rest runs.
set -- "$build_dir"/kestrava_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "$0: expected one package in $build_dir (make package)" >&2; exit 1; }
package=$1
cp "$package" "$root/root/"
start=$(now)
inside "apt-get install -y -q /root/$(basename "$package")" >"$root/root/install.log" 2>&1 ||
    { tail -n 40 "$root/root/install.log"; exit 1; }
started=0
inside "tests/support/with-xvfb.sh tests/package/start-installed.sh" || started=$?
note "package $(basename "$package") installed, started: $([ "$started" -eq 0 ] && echo yes || echo NO) ($(($(now) - start)) s)"

echo
echo "Debian $release ($(cat "$root/etc/debian_version")):"
printf '%s' "$report"
[ "$suite" -eq 0 ] && [ "$started" -eq 0 ]
