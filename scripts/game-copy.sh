# Sourced by the measuring scripts with $game set to a game folder: makes a
# scratch folder (removed on exit) holding copies of the program and of
# configs.yml, with the rest of the game folder linked beside them, and enters
# it. The runs there write their log and configuration apart from the build.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for entry in "$game"/*; do ln -s "$entry" "$work/"; done
rm "$work/tessara" "$work/configs.yml"
cp "$game/tessara" "$game/configs.yml" "$work/"
cd "$work"
