#!/usr/bin/env bash
# Frame lines drawn right beside what comes after them, printed to PDF and
# rendered by poppler (pdftoppm) and by Ghostscript at 50 to 300 dpi: each
# line is dark where its millimetres put it. A signature line (a cell of no
# height) over a row of text, lines of no height or no width with pens of 1,
# 2 and 3 pixels next to a fill, a picture stretched or at its own size and a
# text's background, and the bottom of a pen-2 frame over a filled row. A
# renderer that rounds the next fill to its coarser pixels must not hide the
# line under it.
# With "queue", the page goes as a job to the cups-pdf queue of the tests'
# print server instead (CUPS_SERVER); the places are then counted from the
# corner of the printable area that cellprint reports for that queue.
#   line_places.sh CELLPRINT IMAGE_TOOL [queue]
. "$(dirname "$0")/../lib/test_helpers.sh"
cellprint=$(realpath "$1") image_tool=$(realpath "$2") mode=${3:-file}
[ "$mode" = queue ] && use_test_print_server
enter_work_folder

cell() {  # cell WIDTH HEIGHT [LINE...]: one cell of those millimetres and setting lines
  printf 'BeginCell\nWidth %s\nHeight %s\n' "$1" "$2"
  shift 2
  local line
  for line in "$@"; do printf '%s\n' "$line"; done
  printf 'EndCell\n'
}

# device MM: the pixels of a length of millimetres at 600 dpi, as cellprint
# makes them (over 25.4, times the dots per inch, cut to a whole). The cursor
# goes down by each row's own pixels: a place far down is the sum of its rows.
device() { awk -v mm="$1" 'BEGIN { printf "%d", mm / 25.4 * 600 }'; }
y=0                                  # the cursor's row in 600-dpi pixels
row() { y=$((y + $(device "$1"))); } # row MM: the cursor went down a row of MM

# The places looked at, a line each: the line's name, across or down, the
# pixel row or column it starts at, and the millimetres along it (clear of
# the signature's text, centred at 40 mm, and of the other texts' glyphs).
places=()
look() { places+=("$1|$2|$3|$4"); } # look NAME across|down PIXEL ALONG_MM

# The report: the administrator's signature script as it came, then the
# other lines below it, each 15 mm from the left edge.
cat >lines.txt <<'SCRIPT'
BeginReport
BeginCell
Height 20
NextString
EndCell
BeginCell
Width 15
EndCell
BeginCell
Width 50
ShowFrame
NextString
EndCell
BeginCell
Width 15
Height 4
EndCell
BeginCell
Width 50
Height 4
Align HCenter
FramedText (signature)
NextString
EndCell
SCRIPT
row 20
look 'signature line over its text' across $y '17 22 60'
row 4
cell 0 16 NextString >>lines.txt
row 16
look 'line down beside a filled cell' down "$(device 15)" '42 47 53'
{
  cell 15 15
  cell 0 15 ShowFrame
  cell 40 15 'BrushColor CREAM' 'Align Right' 'FramedText x' NextString
  cell 0 5 NextString
} >>lines.txt
row 15
row 5
look 'pen-3 line across over a filled row' across $y '20 40 60'
{
  cell 15 0
  cell 50 0 ShowFrame 'PenSizeLocal 3' NextString
  cell 15 6
  cell 50 6 'BrushColor CREAM' FramedText NextString
  cell 0 14 NextString
} >>lines.txt
row 6
row 14
look 'line across over a stretched picture' across $y '20 40 60'
{
  cell 15 0
  cell 50 0 ShowFrame NextString
  cell 15 6
  cell 50 6 'ImageStretch light.bmp' NextString
  cell 0 14 NextString
} >>lines.txt
row 6
row 14
look 'line across over a text background' across $y '20 30 40'
{
  cell 15 0
  cell 50 0 ShowFrame NextString
  cell 15 6
  cell 50 6 'BrushColor CREAM' 'Text mmmmmmmmmmmmmmmmmmmm' NextString
  cell 0 14 NextString
} >>lines.txt
row 6
row 14
look 'pen-2 line down beside a picture' down "$(device 15)" '122 125 128'
{
  cell 15 15
  cell 0 15 ShowFrame 'PenSizeLocal 2'
  cell 40 15 'ImageDraw light.bmp' NextString
  cell 0 5 NextString
  cell 15 8
  cell 50 8 ShowFrame 'PenSizeLocal 2' 'BrushColor CREAM' NextString
  cell 15 6
  cell 50 6 'BrushColor CREAM' FramedText NextString
  echo EndReport
} >>lines.txt
row 15
row 5
row 8
look 'bottom of a pen-2 frame over a filled row' across $y '20 40 60'

# points DPI LEFT TOP: the places looked at, one X,Y a line in the order of
# `places`, as pixels of the page rendered at DPI; the printable area's
# corner is at LEFT,TOP pixels of 600 dpi. Across a line, its first pixel's
# middle.
points() {
  local dpi=$1 left=$2 top=$3 place name way at along mm
  for place in "${places[@]}"; do
    IFS='|' read -r name way at along <<<"$place"
    for mm in $along; do
      awk -v at="$at" -v along="$(device "$mm")" -v dpi="$dpi" -v way="$way" -v left="$left" -v top="$top" 'BEGIN {
        s = dpi / 600
        if (way == "across") printf "%d,%d\n", (along + left) * s, (at + 0.5 + top) * s
        else printf "%d,%d\n", (at + 0.5 + left) * s, (along + top) * s }'
    done
  done
}

# names: the line's name for each place, in the same order.
names() {
  local place name along
  for place in "${places[@]}"; do
    IFS='|' read -r name _ _ along <<<"$place"
    for _ in $along; do echo "$name"; done
  done
}

# print_page: lines.pdf, and in corner_x and corner_y the printable area's
# corner in 600-dpi pixels.
print_page() {
  local delivered
  if [ "$mode" = file ]; then
    corner_x=0 corner_y=0
    "$cellprint" -f lines.txt -p --pdf lines.pdf 2>err.txt
    return
  fi
  "$cellprint" --count --verbose -f lines.txt --printer cellprint-pdf --dpi 600 >/dev/null 2>err.txt || return 1
  read -r corner_x corner_y < <(sed -n 's/.* 600 dpi, printable area .* pixels from \([0-9]*\),\([0-9]*\)$/\1 \2/p' err.txt)
  [ -n "${corner_y:-}" ] || return 1
  echo "the queue's printable area begins at $corner_x,$corner_y"
  new_marker marker
  "$cellprint" -f lines.txt -p --printer cellprint-pdf --dpi 600 --wait 120 2>err.txt || return 1
  # shellcheck disable=SC2154  # outdir: set by use_test_print_server
  delivered=$(wait_for_output marker) || { echo "no PDF arrived in $outdir" >err.txt; return 1; }
  cp "$delivered" lines.pdf
}

# every_line_shows RENDERER DPI: in the page rendered so, one of the 3 x 3
# pixels around each place is darker than mid-grey.
every_line_shows() {
  local renderer=$1 dpi=$2 png darkest name grey ok=0
  if [ "$renderer" = poppler ]; then
    pdftoppm -r "$dpi" -f 1 -l 1 -singlefile -png lines.pdf poppler-"$dpi" 2>/dev/null || return 1
    png=poppler-$dpi.png
  else
    gs -q -dSAFER -dNOPAUSE -dBATCH -dFirstPage=1 -dLastPage=1 -sDEVICE=png16m -r"$dpi" \
      -sOutputFile=gs-"$dpi".png lines.pdf || return 1
    png=gs-$dpi.png
  fi
  # shellcheck disable=SC2046  # one argument a place
  darkest=$("$image_tool" darkest "$png" $(points "$dpi" "$corner_x" "$corner_y")) || return 1
  while IFS=$'\t' read -r name grey; do
    [ "$grey" -lt 128 ] && continue
    echo "  $renderer at $dpi dpi: $name: grey $grey"
    ok=1
  done < <(paste <(names) <(echo "$darkest"))
  return $ok
}

"$image_tool" bmp light.bmp 400 200 A6CAF0 || exit 1 # lighter than any line
if ! print_page; then
  fail "the print failed: $(cat err.txt)"
  summary
  exit
fi
for dpi in 50 72 90 100 150 300; do
  run_case every_line_shows poppler "$dpi"
  run_case every_line_shows ghostscript "$dpi"
done
summary
