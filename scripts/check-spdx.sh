#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every C++, CMake and shell file of the source tree names its licence in an SPDX line
# among its first three lines, so that files added later keep it. Usage: check-spdx.sh [SOURCE_DIR]
set -euo pipefail
root=$(realpath "${1:-$(dirname "$0")/..}")
status=0
while IFS= read -r -d '' file; do
    if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later'; then
        echo "${file#"$root"/} lacks its line \"SPDX-License-Identifier: GPL-3.0-or-later\""
        status=1
    fi
done < <(find "$root" \( -path "$root/.git" -o -path "$root/build*" -o -path "*/corpus" \) -prune -o -type f \
             \( -name '*.cpp' -o -name '*.h' -o -name '*.cmake' -o -name CMakeLists.txt -o -name '*.sh' \) -print0)
[ $status -eq 0 ] && echo "every source file names its licence"
exit $status
