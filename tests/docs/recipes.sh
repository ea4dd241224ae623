#!/usr/bin/env bash
# The recipes of the script-language reference are scripts a reader copies:
# each ```script block of its Recipes section, saved as UTF-8 with a
# byte-order mark (the reference is UTF-8), checks clean: no error, no
# warning, exit status 0.
#   recipes.sh CELLPRINT REFERENCE
set -u
cellprint=$(realpath "$1") reference=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/test_helpers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Writes recipe-1.txt, recipe-2.txt, ... into the folder; prints how many.
awk -v dir="$work" '
  /^## / { inside = ($0 == "## Recipes") }
  inside && /^```script$/ { n++; file = dir "/recipe-" n ".txt"; printf "\357\273\277" >file; copying = 1; next }
  copying && /^```$/ { copying = 0; close(file); next }
  copying { print >>file }
  END { print n + 0 }
' "$reference" >"$work/count"

recipe_checks_clean() {
  local file=$work/recipe-$1.txt said
  said=$("$cellprint" --check -f "$file" 2>&1)
  status=$?
  check "exit status 0 (was $status)" [ "$status" = 0 ] &&
    check "no finding (was: $said)" grep -qE '^[0-9]+ pages, 0 errors, 0 warnings$' <<<"$said"
}

recipes=$(cat "$work/count")
check "the Recipes section has scripts (found $recipes)" [ "$recipes" -ge 5 ] || fail "no recipes found"
for n in $(seq 1 "$recipes"); do run_case recipe_checks_clean "$n"; done
summary
