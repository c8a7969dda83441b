#!/usr/bin/env bash
# Checks that no include runs from a lower library to a higher one: each folder
# of src/ may include only its own folder and the folders of the libraries its
# library links in src/CMakeLists.txt, directly or through the libraries below
# them. Lists every include that breaks the order and fails; says nothing when
# the tree keeps it.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each folder library's folder and the libraries it links, from the build file:
# tessara_folder_library(NAME FOLDER LINKED...).
declare -A folderOf links
while read -r name folder linked; do
  folderOf[$name]=$folder
  links[$name]=$linked
done < <(sed -n 's/^tessara_folder_library(\([^)]*\)).*/\1/p' src/CMakeLists.txt)

# The folders a library's code may include: its own and those of everything it links.
reach() {
  local library=$1 linked
  printf '%s\n' "${folderOf[$library]}"
  for linked in ${links[$library]}; do
    [[ -n "${folderOf[$linked]:-}" ]] && reach "$linked"
  done
}

declare -A allowed
for library in "${!folderOf[@]}"; do
  allowed[${folderOf[$library]}]=" $(reach "$library" | sort -u | tr '\n' ' ')"
done

broken=0
while IFS= read -r file; do
  folder=${file#src/}
  folder=${folder%%/*}
  [[ -n "${allowed[$folder]:-}" ]] || continue
  while IFS= read -r included; do
    if [[ "${allowed[$folder]}" != *" $included "* ]]; then
      echo "layer broken: $file includes $included/" >&2
      broken=1
    fi
  done < <(sed -n 's|^#include "\([a-z]*\)/.*|\1|p' "$file")
done < <(git ls-files -- 'src/*/*.cpp' 'src/*/*.h')
exit "$broken"
