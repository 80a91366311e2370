#!/bin/sh
# Configures and builds tests/core/cross with the Windows cross compiler.
#   cross-build.sh <build folder>
set -eu
source_dir=$(dirname "$0")/cross
build_dir=$1
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_SYSTEM_NAME=Windows \
    -DCMAKE_CXX_COMPILER=x86_64-w64-mingw32-g++-posix -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" -j2
