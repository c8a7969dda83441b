#!/usr/bin/env bash
# Checks that no include runs from a lower library to a higher one: each folder
# of src/ may include only the folders its library links (src/CMakeLists.txt),
# directly or through the libraries below it. Lists every include that breaks
# the order and fails; says nothing when the tree keeps it.
set -euo pipefail
cd "$(dirname "$0")/.."

# The folders each folder's code may include, as the libraries link them.
declare -A allowed=(
  [core]="core"
  [platform]="core platform"
  [shell]="core platform shell"
  [markup]="core platform shell markup"
  [render]="core platform shell markup render"
  [sound]="core platform shell markup sound"
  [ui]="core platform shell markup render sound ui"
  [board]="core platform shell board"
  [app]="core platform shell markup render sound ui board app"
  [game]="core platform shell markup render sound ui board app game"
  [editor]="core platform shell markup render sound ui board app editor"
)

broken=0
while IFS= read -r file; do
  folder=${file#src/}
  folder=${folder%%/*}
  [[ -n "${allowed[$folder]:-}" ]] || continue
  while IFS= read -r included; do
    if [[ " ${allowed[$folder]} " != *" $included "* ]]; then
      echo "layer broken: $file includes $included/" >&2
      broken=1
    fi
  done < <(sed -n 's|^#include "\([a-z]*\)/.*|\1|p' "$file")
done < <(git ls-files -- 'src/*/*.cpp' 'src/*/*.h')
exit "$broken"
