#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds rfpro with its tests and benchmarks and runs every test (widget tests run offscreen).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/build.sh
echo "rfpro: running the tests"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j2
