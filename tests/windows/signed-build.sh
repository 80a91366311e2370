#!/bin/sh
# Makes a throw-away code-signing certificate and a Windows build signed
# with it, for the tests of the signed files:
#   signed-build.sh SOURCE_DIR WINDOWS_BUILD_DIR OUT_DIR
# OUT_DIR/signer/ holds the certificate (signer.pem), its key in a PKCS#12
# file (signer.p12) and the file with that file's password; OUT_DIR/build/ is
# the Windows build of SOURCE_DIR configured to sign with them, with only the
# program, the installer and the MSIs built. Debian's libpng source is
# taken from the unsigned build WINDOWS_BUILD_DIR rather than fetched again.
set -eu
[ $# -eq 3 ] || { echo "usage: $0 SOURCE_DIR WINDOWS_BUILD_DIR OUT_DIR" >&2; exit 2; }
source_dir=$(cd "$1" && pwd)
unsigned_dir=$2
out_dir=$(mkdir -p "$3" && cd "$3" && pwd)
signer="$out_dir/signer"
build="$out_dir/build"

rm -rf "$signer"
mkdir -p "$signer" "$build"
# A certificate of its own authority, for code signing, valid for two days.
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -nodes \
    -subj "/CN=Kestrava test signer/O=Kestrava tests" \
    -addext "keyUsage=critical,digitalSignature" \
    -addext "extendedKeyUsage=codeSigning" \
    -keyout "$signer/signer.key" -out "$signer/signer.pem" 2>/dev/null
printf 'throw-away %s\n' "$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')" >"$signer/password.txt"
openssl pkcs12 -export -inkey "$signer/signer.key" -in "$signer/signer.pem" \
    -passout "file:$signer/password.txt" -out "$signer/signer.p12"
rm "$signer/signer.key"

if [ ! -f "$build/libpng-src/png.h" ] && [ -f "$unsigned_dir/libpng-src/png.h" ]; then
    cp -r "$unsigned_dir/libpng-src" "$build/libpng-src"
fi
cmake -S "$source_dir/windows" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$source_dir/windows/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DKESTRAVA_SIGN_PKCS12="$signer/signer.p12" \
    -DKESTRAVA_SIGN_PASSWORD_FILE="$signer/password.txt" >/dev/null
cmake --build "$build" -j"$(nproc)" --target kestrava kestrava_installer kestrava_msi kestrava_older_msi
