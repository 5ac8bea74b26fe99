#!/usr/bin/env bash
# Checks that every folder under src/ includes only folders drawn below it in ARCHITECTURE.md,
# and that the logic folders hold no widget code. Usage: check-layers.sh [SRC_DIR]
set -euo pipefail
src="${1:-$(dirname "$0")/../src}"

# Folder and its level, bottom first; a folder may include its own level's partners only where
# listed in `pairs`.
levels=(
    "core 0"
    "db 1"
    "codes 1"
    "rating 2"
    "history 3"
    "import 4" "service 4" "analysis 4" "print 4"
    "theory 5"
    "ui/grid 6" "ui/forms 6"
    "ui/catalog 7" "ui/custom 7" "ui/service 7" "ui/history 7" "ui/value 7"
    "ui/theory 8"
    "ui/main 9" "ui/detail 9"
    "ui/print 10"
    "app 11"
)
# The main window opens the detail window, which reads the main window's race hand-over.
pairs=("ui/main ui/detail" "ui/detail ui/main")
logic=(core db codes rating history import service analysis print theory)

declare -A level
for entry in "${levels[@]}"; do
    level[${entry% *}]=${entry#* }
done

status=0
for folder in "${!level[@]}"; do
    [ -d "$src/$folder" ] || { echo "missing folder src/$folder"; status=1; continue; }
    # Headers included by path, as "folder/name.h"; subfolders of ui/ are folders of their own.
    while IFS=: read -r file target; do
        [ -n "$target" ] || continue
        used=${target%/*}
        [ "$used" = "$folder" ] && continue
        if [ -z "${level[$used]+set}" ]; then
            echo "$file includes $target from a folder missing in the layer table"
            status=1
        elif [ "${level[$used]}" -ge "${level[$folder]}" ]; then
            allowed=0
            for pair in "${pairs[@]}"; do
                [ "$pair" = "$folder $used" ] && allowed=1
            done
            if [ $allowed -eq 0 ]; then
                echo "$file (src/$folder) includes $target from a folder not below it"
                status=1
            fi
        fi
    done < <(find "$src/$folder" -maxdepth 2 \( -name '*.h' -o -name '*.cpp' \) -print0 \
                 | xargs -0 grep -HoE '#include "[a-z_/]+/[A-Za-z0-9_]+\.h"' \
                 | sed -E 's/#include "(.*)"/\1/')
done

for folder in "${logic[@]}"; do
    if grep -rnE 'QtWidgets|QWidget|QApplication\b|Qt6::Widgets' "$src/$folder"; then
        echo "src/$folder is a logic folder: no widget code"
        status=1
    fi
done
[ $status -eq 0 ] && echo "layers ok"
exit $status
