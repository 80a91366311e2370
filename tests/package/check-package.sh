#!/bin/sh
# Checks the Debian package that `make package` built, as Debian and the
# software centres read it: lintian must report no error and no warning, and
# the desktop entry and the AppStream metadata it installs must validate.
#   tests/package/check-package.sh [build-dir]
set -eu
build=${1:-build}
set -- "$build"/kestrava_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "check-package: expected one package in $build" >&2; exit 1; }
package=$1

contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb --extract "$package" "$contents"

status=0
echo "== lintian $package"
lintian --fail-on error,warning --display-info "$package" || status=1
echo "== desktop-file-validate"
# It prints warnings but ends with status 0 after them: any output fails.
report=$(desktop-file-validate "$contents"/usr/share/applications/kestrava.desktop 2>&1) || status=1
[ -z "$report" ] || { echo "$report"; status=1; }
echo "== appstreamcli validate"
appstreamcli validate --no-net "$contents"/usr/share/metainfo/*.metainfo.xml || status=1
[ "$status" -eq 0 ] && echo "check-package: clean"
exit "$status"
