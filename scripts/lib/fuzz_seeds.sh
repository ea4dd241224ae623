# shellcheck shell=bash
# Sourced by the project's scripts: the committed seeds of a fuzz target.
#   fuzz_seeds REPO_ROOT TARGET: prints the path of each, one a line: the
#   files of fuzz/corpus/TARGET, and the scripts of tests/cli/scripts that
#   fuzz/seeds_from_tests.txt names for TARGET.
fuzz_seeds() {
  local root=$1 target=$2 name names file
  for file in "$root/fuzz/corpus/$target"/*; do
    [[ -f "$file" ]] && echo "$file"
  done
  while read -r name names; do
    [[ "$name" == "$target" ]] || continue
    for file in $names; do echo "$root/tests/cli/scripts/$file"; done
  done < <(grep -v '^#' "$root/fuzz/seeds_from_tests.txt")
}
