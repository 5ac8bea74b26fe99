#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The layer check fails on each kind of violation planted in a copy of src/, and passes the copy
# as it is. Usage: test_check_layers.sh SRC_DIR
set -euo pipefail
here=$(dirname "$0")
check=$here/../../scripts/check-layers.sh
src=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# plant NAME EXPECTED COMMAND...: runs COMMAND in a fresh copy and expects the check to fail
# with a line containing EXPECTED.
plant() {
    local name=$1 expected=$2
    shift 2
    rm -rf "$work/src"
    cp -r "$src" "$work/src"
    (cd "$work/src" && "$@")
    if bash "$check" "$work/src" >"$work/out" 2>&1; then
        echo "FAIL: $name: the check passed"
        failures=$((failures + 1))
    elif ! grep -qF -- "$expected" "$work/out"; then
        echo "FAIL: $name: expected \"$expected\", got:"
        cat "$work/out"
        failures=$((failures + 1))
    else
        echo "ok: $name"
    fi
}
append() { printf '%s\n' "$2" >>"$1"; }

plant "a quoted include upwards" "includes ui/main/mainwindow.h from src/ui/main, a folder not below it" \
    append rating/ranking.cpp '#include "ui/main/mainwindow.h"'
plant "an angle-bracket include" "includes ui/main/mainwindow.h from src/ui/main, a folder not below it" \
    append rating/ranking.cpp '#include <ui/main/mainwindow.h>'
plant "a relative include" "includes ../ui/main/mainwindow.h from src/ui/main, a folder not below it" \
    append rating/ranking.cpp '#include "../ui/main/mainwindow.h"'
plant "a folder missing in the table" "src/ledger/ledger.cpp is in a folder missing in the layer table" \
    bash -c 'mkdir ledger && echo "int ledger();" >ledger/ledger.cpp'
plant "a link edge upwards" "src/rating/CMakeLists.txt (src/rating) links rfpro_history of src/history" \
    append rating/CMakeLists.txt $'target_link_libraries(rfpro_rating\n    PUBLIC rfpro_history # the history\n)'
plant "the detail window reaching into the main window" \
    "includes ui/main/racecard.h from src/ui/main, a folder not below it" \
    append ui/detail/horseview.cpp '#include "ui/main/racecard.h"'
plant "widget code in a logic folder" "src/rating is a logic folder" \
    append rating/ranking.cpp '#include <QWidget>'

if ! bash "$check" "$src" >"$work/out" 2>&1; then
    echo "FAIL: the tree as it is:"
    cat "$work/out"
    failures=$((failures + 1))
fi
[ $failures -eq 0 ] && echo "every planted violation was found"
exit $(( failures > 0 ))
