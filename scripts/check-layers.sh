#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every folder under src/ uses only folders drawn below it in ARCHITECTURE.md, by
# its includes (quoted, angle-bracketed or relative) and by the libraries its CMakeLists.txt
# links; that every folder with sources is in the table; and that the logic folders hold no
# widget code. Usage: check-layers.sh [SRC_DIR]
set -euo pipefail
src=$(realpath "${1:-$(dirname "$0")/../src}")

# Folder and its level, bottom first; a folder uses only folders of lower levels. A folder's subfolders (db/schema, db/tools) are part of it, except under
# ui/, whose subfolders are folders of their own.
levels=(
    "core 0"
    "db 1"
    "codes 1"
    "rating 2" "selection 2"
    "history 3"
    "import 4" "service 4" "analysis 4" "print 4"
    "theory 5"
    "ui/grid 6" "ui/forms 6"
    "ui/catalog 7" "ui/custom 7" "ui/service 7" "ui/history 7" "ui/value 7" "ui/settings 7"
    "ui/theory 8"
    "ui/detail 9"
    "ui/main 10"
    "ui/print 11"
    "app 12"
)
logic=(core db codes rating selection history import service analysis print theory)

declare -A level
for entry in "${levels[@]}"; do
    level[${entry% *}]=${entry#* }
done

status=0
fail() {
    echo "$*"
    status=1
}

# Sets `owner` to the table's folder a path below src/ belongs to (the longest folder of the
# table it starts with), or to nothing.
folder_of() {
    local path=$1 folder
    owner=
    for folder in "${!level[@]}"; do
        if [[ "$path/" == "$folder"/* && ${#folder} -gt ${#owner} ]]; then
            owner=$folder
        fi
    done
}

# Whether FOLDER may use USED.
may_use() {
    local folder=$1 used=$2
    [ "$used" = "$folder" ] && return 0
    [ "${level[$used]}" -lt "${level[$folder]}" ]
}

# Every source file belongs to a folder of the table.
declare -A file_folder
while IFS= read -r -d '' file; do
    relative=${file#"$src"/}
    folder_of "${relative%/*}"
    if [ -z "$owner" ]; then
        fail "src/$relative is in a folder missing in the layer table"
        continue
    fi
    file_folder[$relative]=$owner
done < <(find "$src" -mindepth 2 -type f \( -name '*.h' -o -name '*.cpp' \) -print0)

# Includes: "folder/name.h" and <folder/name.h> name a header from src/; a relative name is
# read from the including file's folder.
for relative in "${!file_folder[@]}"; do
    folder=${file_folder[$relative]}
    dir=$src/${relative%/*}
    while IFS= read -r line; do
        [[ "$line" =~ include[[:space:]]*[\"\<]([^\">]+) ]] || continue
        target=${BASH_REMATCH[1]}
        if [ -e "$dir/$target" ] && [[ "$line" != *'<'* || "$target" == */* ]]; then
            resolved=$(realpath -m "$dir/$target")
        elif [ -e "$src/$target" ]; then
            resolved=$src/$target
        else
            continue # a library's or the system's header
        fi
        case "$resolved" in
        "$src"/*) ;;
        *)
            fail "src/$relative includes $target from outside src/"
            continue
            ;;
        esac
        used_path=${resolved#"$src"/}
        folder_of "${used_path%/*}"
        used=$owner
        if [ -z "$used" ]; then
            fail "src/$relative includes $target from a folder missing in the layer table"
        elif ! may_use "$folder" "$used"; then
            fail "src/$relative (src/$folder) includes $target from src/$used, a folder not below it"
        fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$src/$relative" || true)
done

# Libraries: each folder's CMakeLists.txt defines its libraries; a target may link only the
# libraries of folders below its own.
declare -A library_folder
while IFS= read -r -d '' list; do
    relative=${list#"$src"/}
    folder_of "${relative%/*}"
    folder=$owner
    [ -n "$folder" ] || continue
    for library in $(perl -0777 -ne 'while (/add_library\s*\(\s*([A-Za-z0-9_-]+)/g) { print "$1\n" }' "$list"); do
        library_folder[$library]=$folder
    done
done < <(find "$src" -name CMakeLists.txt -print0)
while IFS= read -r -d '' list; do
    relative=${list#"$src"/}
    [ "$relative" = CMakeLists.txt ] && continue
    folder_of "${relative%/*}"
    folder=$owner
    if [ -z "$folder" ]; then
        fail "src/$relative is in a folder missing in the layer table"
        continue
    fi
    # Each target_link_libraries(...) call as one line of its words, comments left out.
    while read -r linked; do
        [ -n "${library_folder[$linked]+set}" ] || continue
        used=${library_folder[$linked]}
        if ! may_use "$folder" "$used"; then
            fail "src/$relative (src/$folder) links $linked of src/$used, a folder not below it"
        fi
    done < <(perl -0777 -ne 's/#[^\n]*//g; while (/target_link_libraries\s*\(([^)]*)\)/g) {
                 my @words = split /\s+/, $1; shift @words while @words && $words[0] eq ""; shift @words;
                 print "$_\n" for grep { !/^(PUBLIC|PRIVATE|INTERFACE)$/ } @words }' "$list")
done < <(find "$src" -name CMakeLists.txt -print0)

for folder in "${logic[@]}"; do
    if grep -rnE 'QtWidgets|QWidget|QApplication\b|Qt6::Widgets' "$src/$folder"; then
        fail "src/$folder is a logic folder: no widget code"
    fi
done
[ $status -eq 0 ] && echo "layers ok"
exit $status
