#!/usr/bin/env bash
# Every gallery script (examples/gallery/*.txt) still renders as
# scripts/gallery recorded it: with the orientation and resolution of its line
# in pages.list, to the page count of that line, its first page the size in
# pixels of the committed NAME.png. Pixels may differ with font versions;
# sizes and page counts may not. Each script also still checks clean (or
# finds exactly what NAME.findings says it shows on purpose), and a
# script without its picture or its line, or a line without its script, fails.
#   gallery.sh CELLPRINT IMAGE_TOOL REPOSITORY_ROOT
. "$(dirname "$0")/../lib/test_helpers.sh"
cellprint=$1 image_tool=$2
cd "$3" || exit 1  # the scripts name their pictures relative to the repository root
gallery=examples/gallery
work_folder

declare -A orientation dpi pages
if [ -f "$gallery/pages.list" ]; then
  while read -r script o d p _; do
    [[ -z "$script" || "$script" == \#* ]] && continue
    orientation[$script]=$o dpi[$script]=$d pages[$script]=$p
  done <"$gallery/pages.list"
fi

# Prints what is wrong with one script, nothing when all is well.
problems() {
  local script=$1 name
  name=$(basename "$script" .txt)
  local picture="$gallery/$name.png" entry=${pages[$name.txt]+set}
  [ -f "$picture" ] || echo "  no $picture: run scripts/gallery"
  [ -n "$entry" ] || echo "  no line in $gallery/pages.list: run scripts/gallery"
  [[ -f "$picture" && -n "$entry" ]] || return 0
  local target=(-f "$script" -o "${orientation[$name.txt]}" --png "$work/$name-%d.png" --dpi "${dpi[$name.txt]}")
  local findings expected=""
  findings=$("$cellprint" --check "${target[@]}" | sed '$d')
  [ -f "$gallery/$name.findings" ] && expected=$(cat "$gallery/$name.findings")
  [ "$findings" = "$expected" ] || echo "  the check found: '$findings', $gallery/$name.findings has '$expected'"
  if ! "$cellprint" -p "${target[@]}"; then
    echo "  the print failed"
    return 0
  fi
  local printed
  printed=$(find "$work" -name "$name-*.png" | wc -l)
  [ "$printed" = "${pages[$name.txt]}" ] || echo "  $printed pages, pages.list says ${pages[$name.txt]}"
  local size committed
  size=$("$image_tool" size "$work/$name-1.png")
  committed=$("$image_tool" size "$picture")
  [ "$size" = "$committed" ] || echo "  the first page is $size pixels, $picture $committed"
}

shopt -s nullglob
scripts=("$gallery"/*.txt)
if ((${#scripts[@]} == 0)); then
  echo "FAIL no scripts in $gallery"
  exit 1
fi
for script in "${scripts[@]}"; do
  found=$(problems "$script")
  if [ -z "$found" ]; then
    echo "ok   $script"
    passed=$((passed + 1))
  else
    echo "FAIL $script"
    echo "$found"
    failed=$((failed + 1))
  fi
done
for script in "${!pages[@]}"; do
  if [ ! -f "$gallery/$script" ]; then
    fail "pages.list names $script, which is not in $gallery"
  fi
done

summary
