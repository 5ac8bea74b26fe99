#!/usr/bin/env bash
# Builds rfpro and starts it from its application folder build/app
# (program, supplied database rfioPro.mdb and the user guide side by side).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/build.sh
exec build/app/rfpro "$@"
