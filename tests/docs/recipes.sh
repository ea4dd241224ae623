#!/usr/bin/env bash
# The recipes of the script-language reference are scripts a reader copies
# and saves in Windows-1251, the scripts' default code page: each ```script
# block of its Recipes section converts to it and checks clean (no error, no
# warning, exit status 0) at every resolution a printer may have. The table
# of row heights for wrapped text holds at each of those resolutions, and
# one millimetre less is too little at one of them at least.
#   recipes.sh CELLPRINT REFERENCE
. "$(dirname "$0")/../lib/test_helpers.sh"
cellprint=$(realpath "$1") reference=$(realpath "$2")
work_folder
resolutions=(72 75 100 150 203 300 600 1200)

# Writes recipe-1.txt, recipe-2.txt, ... (UTF-8) into the folder; prints how many.
awk -v dir="$work" '
  /^## / { inside = ($0 == "## Recipes") }
  inside && /^```script$/ { n++; file = dir "/recipe-" n ".txt"; printf "" >file; copying = 1; next }
  copying && /^```$/ { copying = 0; close(file); next }
  copying { print >>file }
  END { print n + 0 }
' "$reference" >"$work/count"

# checks_clean FILE DPI: the check's verdict, or nothing when it is clean.
checks_clean() {
  local said status
  said=$("$cellprint" --check --dpi "$2" -f "$1" 2>&1)
  status=$?
  [ "$status" = 0 ] && grep -qE '^[0-9]+ pages, 0 errors, 0 warnings$' <<<"$said" && return 0
  printf 'at %s dpi (exit status %s): %s\n' "$2" "$status" "$said"
  return 1
}

recipe_checks_clean() {
  local utf8=$work/recipe-$1.txt file=$work/recipe-$1.cp1251.txt dpi said
  check "recipe $1 is written in Windows-1251 characters" iconv -f UTF-8 -t WINDOWS-1251 -o "$file" "$utf8" ||
    return 1
  for dpi in "${resolutions[@]}"; do
    said=$(checks_clean "$file" "$dpi")
    check "recipe $1 clean: $said" [ -z "$said" ] || return 1
  done
}

# table_script LESS: one row a table entry, "N lines at S pt" wrapped in a
# framed cell of the entry's height less LESS mm, each word too wide to
# share a line with the next; entries.txt gets "LINE N S HEIGHT" for each
# FramedText line.
table_script() {
  local lines h8 h10 h12 size height line=1 words
  : >"$work/entries.txt"
  {
    echo BeginReport
    while read -r lines h8 h10 h12; do
      for size in 8 10 12; do
        case $size in 8) height=$h8 ;; 10) height=$h10 ;; 12) height=$h12 ;; esac
        words=$(printf 'xxxxxx %.0s' $(seq "$lines"))
        printf 'BeginCell\nTextSizeLocal %s\nWidth 18\nHeight %s\nShowFrame\nAlign Wrap\nFramedText %s\nNextString\nEndCell\n' \
          "$size" "$((height - $1))" "$words"
        line=$((line + 7))
        echo "$line $lines $size $height" >>"$work/entries.txt"
        line=$((line + 2))
      done
    done <<<"$rows"
    echo EndReport
  } >"$work/table.txt"
}

# The table's rows: "| N | H8 | H10 | H12 |" under the header "| Lines | 8 pt ...".
height_table_holds() {
  local dpi said line lines size height
  rows=$(awk '/^\| Lines \| 8 pt \| 10 pt \| 12 pt \|$/ { t = 1; next } t && /^\|---/ { next }
              t && /^\|/ { print; next } t { exit }' "$reference" | tr -d '|')
  check "the reference has the height table" [ "$(wc -l <<<"$rows")" = 6 ] || return 1
  table_script 0
  for dpi in "${resolutions[@]}"; do
    said=$(checks_clean "$work/table.txt" "$dpi")
    check "every entry's height is enough: $said" [ -z "$said" ] || return 1
  done
  table_script 1
  : >"$work/short.txt"
  for dpi in "${resolutions[@]}"; do
    "$cellprint" --check --dpi "$dpi" -f "$work/table.txt" 2>&1 |
      sed -n 's/^[^:]*:\([0-9]*\): warning: wrapped text needs.*/\1/p' >>"$work/short.txt"
  done
  while read -r line lines size height; do
    check "$lines lines at $size pt: Height $((height - 1)) is too little somewhere" \
      grep -qx "$line" "$work/short.txt" || return 1
  done <"$work/entries.txt"
}

recipes=$(cat "$work/count")
check "the Recipes section has scripts (found $recipes)" [ "$recipes" -ge 5 ] || fail "no recipes found"
for n in $(seq 1 "$recipes"); do run_case recipe_checks_clean "$n"; done
run_case height_table_holds
summary
