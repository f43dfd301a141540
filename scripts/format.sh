#!/usr/bin/env bash
# Formats every C++ source and header of the tree with clang-format (the style is in
# .clang-format). With --check it changes nothing: it lists the files that are not formatted
# and fails when there is one. Paths listed in scripts/format-skip.txt (one folder or file a
# line, # for comments) are left out while another branch rewrites them.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo"
format="$(command -v clang-format-14 || command -v clang-format)"

mapfile -t skip < <(sed -e 's/#.*//' -e 's/[[:space:]]*$//' scripts/format-skip.txt 2>/dev/null | grep -v '^$' || true)
skipped() {
    local file="$1" prefix
    for prefix in "${skip[@]}"; do
        [[ "$file" == "$prefix"* ]] && return 0
    done
    return 1
}

files=()
while IFS= read -r file; do
    skipped "$file" || files+=("$file")
done < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')

if [[ "${1:-}" != "--check" ]]; then
    "$format" -i "${files[@]}"
    exit 0
fi

unformatted=()
for file in "${files[@]}"; do
    if ! "$format" "$file" | cmp -s - "$file"; then
        unformatted+=("$file")
    fi
done
if ((${#unformatted[@]} > 0)); then
    echo "not formatted (run scripts/format.sh):"
    printf '  %s\n' "${unformatted[@]}"
    exit 1
fi
echo "== every C++ file is formatted"
