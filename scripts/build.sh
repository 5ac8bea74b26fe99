#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds rfpro into build/: the program in build/bin, the supplied database and guide
# in build/share/rfpro (the program's application folder is build/app, made by its first start).
#   scripts/build.sh program   what running the program needs: the program, the supplied
#                              database rfioPro.mdb and the sample meeting day's archives
#   scripts/build.sh           everything, tests and benchmarks included
# ccache, where installed, keeps compiled objects for the next build.
set -euo pipefail
cd "$(dirname "$0")/.."
say() { echo "rfpro: $*"; }
bash scripts/deps.sh
options=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if command -v ccache >/dev/null 2>&1; then
    options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
[ -f build/build.ninja ] || say "configuring the build in build/"
cmake -S . -B build "${options[@]}" >/dev/null
if [ "${1:-}" = program ]; then
    say "building the program, its database and the sample day (a first build takes a few minutes)"
    cmake --build build -j"$(nproc)" --target rfpro rfpro_supplied_db rfpro_sample_day
else
    say "building the program, its tests and benchmarks"
    cmake --build build -j"$(nproc)"
fi
