#!/usr/bin/env bash
# The printer's own page: on each queue of cups_env.sh, cellprint lays pages
# out on the printable area of the queue's paper at the queue's resolution.
# Read through the page count and --verbose, then through what cups-pdf
# delivers: where the origin lands on the sheet, and how wide a bitmap prints.
#   page_geometry.sh CELLPRINT IMAGE_TOOL
# Needs the test print server of cups_env.sh running (CUPS_SERVER).
. "$(dirname "$0")/../lib/test_helpers.sh"
cellprint=$1 image_tool=$2
use_test_print_server
work_folder

# rows_script FILE N: N rows of one cell 1 mm high. At 300 dpi a row is 11
# pixels (1 mm is 11.8), at 600 dpi 23.
rows_script() {
  {
    printf 'BeginReport\r\n'
    for ((i = 0; i < $2; i++)); do printf 'BeginCell\r\nWidth 20\r\nHeight 1\r\nNextString\r\nEndCell\r\n'; done
  } >"$1"
}

# The rows of 1 mm that fit on one page, and the page as --verbose tells it.
# A4 is 595 x 842 points in these queues' PPDs: 2479 x 3508 pixels at 300
# dpi. --paper takes the queue's PPD names (cups-pdf's AnsiA is Letter), PWG
# names, any case, the first paper of a list, and on cups-pdf, which takes
# custom sizes, a paper its PPD does not list (A6). The PCL queue reached by
# its IPP address, as a printer with no queue, takes PWG names. The PCL queue keeps 18 points (75 pixels) left and right and 12 (50)
# at the top and bottom; in landscape those turn with the page.
#   QUEUE | OPTIONS | ROWS | PAGE
pcl_address=ipp://127.0.0.1:$print_server_port/printers/cellprint-pcl
geometry_cases=(
  "cellprint-pdf||318|printer cellprint-pdf, A4, portrait, 300 dpi, printable area 2479 x 3508 pixels from 0,0"
  "cellprint-pdf|-o L|225|printer cellprint-pdf, A4, landscape, 300 dpi, printable area 3508 x 2479 pixels from 0,0"
  "cellprint-pdf|--dpi 600|305|printer cellprint-pdf, A4, portrait, 600 dpi, printable area 4958 x 7016 pixels from 0,0"
  "cellprint-pcl||309|printer cellprint-pcl, A4, portrait, 300 dpi, printable area 2329 x 3408 pixels from 75,50"
  "cellprint-pcl|-o L|211|printer cellprint-pcl, A4, landscape, 300 dpi, printable area 3408 x 2329 pixels from 50,75"
  "cellprint-pcl|--dpi 600|296|printer cellprint-pcl, A4, portrait, 600 dpi, printable area 4658 x 6816 pixels from 150,100"
  "cellprint-pcl|--paper Letter|290|printer cellprint-pcl, Letter, portrait, 300 dpi, printable area 2400 x 3200 pixels from 75,50"
  "cellprint-pcl|--paper letter|290|printer cellprint-pcl, Letter, portrait, 300 dpi, printable area 2400 x 3200 pixels from 75,50"
  "cellprint-pdf|--paper AnsiA|300|printer cellprint-pdf, Letter, portrait, 300 dpi, printable area 2550 x 3300 pixels from 0,0"
  "cellprint-pdf|--paper na_letter_8.5x11in|300|printer cellprint-pdf, Letter, portrait, 300 dpi, printable area 2550 x 3300 pixels from 0,0"
  "cellprint-pdf|--paper a4,tray1|318|printer cellprint-pdf, A4, portrait, 300 dpi, printable area 2479 x 3508 pixels from 0,0"
  "cellprint-pdf|--paper iso_a6_105x148mm|159|printer cellprint-pdf, A6, portrait, 300 dpi, printable area 1237 x 1750 pixels from 0,0"
  "$pcl_address|--paper na_letter_8.5x11in|290|printer $pcl_address, Letter, portrait, 300 dpi, printable area 2400 x 3200 pixels from 75,50"
  "$pcl_address|--paper LETTER|290|printer $pcl_address, Letter, portrait, 300 dpi, printable area 2400 x 3200 pixels from 75,50"
)

# rows_that_fit QUEUE OPTIONS ROWS PAGE: ROWS rows make one page and one row
# more makes two, on the queue named and on the same queue as the default.
rows_that_fit() {
  local queue=$1 options=$2 rows=$3 page=$4
  local fit="$work/fit.txt" over="$work/over.txt"
  rows_script "$fit" "$rows"
  rows_script "$over" $((rows + 1))
  # shellcheck disable=SC2086  # the options are words
  local pages_fit pages_over said
  pages_fit=$("$cellprint" --count --verbose --printer "$queue" $options -f "$fit" 2>"$work/said")
  said=$(cat "$work/said")
  # shellcheck disable=SC2086
  pages_over=$("$cellprint" --count --printer "$queue" $options -f "$over")
  check "$rows rows on one page (counted $pages_fit)" [ "$pages_fit" = 1 ] &&
    check "$((rows + 1)) rows on two pages (counted $pages_over)" [ "$pages_over" = 2 ] &&
    check "--verbose says '$said'" [ "$said" = "cellprint: $page" ]
}

# What a printer does not offer is a command-line error that lists what it does.
refused() {  # refused EXPECTED-MESSAGE-START OPTIONS...
  local expected=$1
  shift
  "$cellprint" --count -f "$work/fit.txt" "$@" 2>"$work/said" >/dev/null
  local status=$?
  check "exit status 2 (was $status)" [ "$status" = 2 ] &&
    check "the message '$(head -n 1 "$work/said")'" [ "$(head -n 1 "$work/said" | cut -c1-${#expected})" = "$expected" ]
}

offered_only() {
  rows_script "$work/fit.txt" 1
  refused "cellprint: printer 'cellprint-pcl' does not print at 1200 dpi; it offers 300, 600 dpi" \
    --printer cellprint-pcl --dpi 1200 &&
    refused "cellprint: printer 'cellprint-pcl' has no paper 'A0'; it offers Letter, Legal" \
      --printer cellprint-pcl --paper A0 &&
    refused "cellprint: printer 'cellprint-pdf' does not print at 1000 dpi; it offers 150, 300, 600, 1200, 2400 dpi" \
      --dpi 1000 &&
    refused "cellprint: printer 'cellprint-pcl' has no paper 'iso_a6_105x148mm'; it offers Letter, Legal" \
      --printer cellprint-pcl --paper iso_a6_105x148mm || return 1
  # An unknown name lists every page size of the queue's PPD, by the names
  # --paper takes, in the PPD's order.
  local names
  names=$(sed -n 's/^\*PageSize \([^/:]*\).*/\1/p' /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd | paste -sd, - | sed 's/,/, /g')
  refused "cellprint: printer 'cellprint-pdf' has no paper 'Bogus'; it offers $names" --printer cellprint-pdf --paper Bogus &&
    check "nothing after the list ('$(head -n 1 "$work/said")')" \
      [ "$(head -n 1 "$work/said")" = "cellprint: printer 'cellprint-pdf' has no paper 'Bogus'; it offers $names" ] || return 1
  # A printer at an IPP address lists its PWG names; a PPD's name is none of them.
  refused "cellprint: printer '$pcl_address' has no paper 'AnsiA'; it offers " --printer "$pcl_address" --paper AnsiA &&
    check "the list names na_letter_8.5x11in and iso_a4_210x297mm" \
      grep -q "offers .*na_letter_8.5x11in.*iso_a4_210x297mm\|offers .*iso_a4_210x297mm.*na_letter_8.5x11in" "$work/said"
}

# print_and_wait QUEUE ARGS...: prints on the queue; the PDF cups-pdf delivers
# is in $delivered.
print_and_wait() {
  local queue=$1
  shift
  new_marker "$work/marker"
  "$cellprint" -p --printer "$queue" "$@" || return 1
  delivered=$(wait_for_output "$work/marker") || { echo "  no PDF arrived in $outdir"; return 1; }
}

# Every pass lays the report out alike on the printer's page: the count, the
# print of all pages, the print of one page and the preview agree.
passes_agree() {  # passes_agree OPTIONS
  local rows=318
  [ "$1" = "-o L" ] && rows=225
  rows_script "$work/over.txt" $((rows + 1))
  # shellcheck disable=SC2086
  local count
  count=$("$cellprint" --count --printer cellprint-pdf -f "$work/over.txt" $1)
  # shellcheck disable=SC2086
  print_and_wait cellprint-pdf -f "$work/over.txt" $1 || return 1
  local all
  all=$(pages_of "$delivered")
  # shellcheck disable=SC2086
  print_and_wait cellprint-pdf --page 2 -f "$work/over.txt" $1 || return 1
  local one
  one=$(pages_of "$delivered")
  # shellcheck disable=SC2086
  "$cellprint" --preview-png "$work/preview.png" --page 2 --printer cellprint-pdf -f "$work/over.txt" $1
  local preview=$?
  check "the count is 2 (was $count)" [ "$count" = 2 ] &&
    check "all pages printed are the counted ones (were $all)" [ "$all" = "$count" ] &&
    check "page 2 alone is one page (was $one)" [ "$one" = 1 ] &&
    check "the preview shows page 2 (exit $preview)" [ "$preview" = 0 ]
}

# A frame 10 mm wide at the origin, on two pages: its corner lands on the
# corner of the printable area of the sheet cups-pdf delivers, rendered at
# the printer's 300 dpi.
origin_lands_at() {  # origin_lands_at QUEUE X Y
  local queue=$1 x=$2 y=$3
  printf 'BeginReport\r\nBeginCell\r\nWidth 10\r\nHeight 10\r\nShowFrame\r\nBrushColor YELLOW\r\nNextString\r\nEndCell\r\n' >"$work/origin.txt"
  printf 'BeginCell\r\nWidth 10\r\nHeight 290\r\nShowFrame\r\nBrushColor YELLOW\r\nEndCell\r\nEndReport\r\n' >>"$work/origin.txt"
  print_and_wait "$queue" -f "$work/origin.txt" || return 1
  rm -f "$work"/origin-*.png
  pdftoppm -r 300 -png "$delivered" "$work/origin" || return 1
  local page png
  for page in 1 2; do
    png="$work/origin-$page.png"
    check "page $page: the frame's corner at $x,$y is black" [ "$("$image_tool" pixel "$png" "$x" "$y")" = "0 0 0" ] &&
      check "page $page: the inside is yellow" [ "$("$image_tool" pixel "$png" $((x + 2)) $((y + 2)))" = "255 255 0" ] ||
      return 1
    if [ "$x" -gt 0 ]; then
      check "page $page: nothing left of the printable area" \
        [ "$("$image_tool" pixel "$png" $((x - 1)) $((y + 5)))" = "255 255 255" ] || return 1
    fi
  done
}

# A print with --paper comes out on the sheet it was laid out for: a name of
# the PPD's (AnsiA), and sizes cups-pdf takes only as custom sizes, which the
# job names so that the print server prints on them.
sheet_is_the_paper() {
  local paper size
  rows_script "$work/sheet.txt" 1
  while IFS='|' read -r paper size; do
    print_and_wait cellprint-pdf -f "$work/sheet.txt" --paper "$paper" || return 1
    expect "--paper $paper: page size" "$(pdfinfo "$delivered" 2>/dev/null | sed -n 's/^Page size: *\([0-9.]* x [0-9.]*\) pts.*/\1/p')" \
      "$size" || return 1
  done <<'TABLE'
AnsiA|612 x 792
iso_a6_105x148mm|297 x 419
100x150mm|283 x 425
TABLE
}

# A 150-pixel-wide bitmap is drawn one bitmap pixel per device pixel: 12.7 mm
# at the printer's 300 dpi, half that at 600 dpi; read back at 300 dpi.
bitmap_width_follows_the_printer() {  # bitmap_width_follows_the_printer EXPECTED-PIXELS OPTIONS...
  local expected=$1
  shift
  "$image_tool" bmp "$work/logo.bmp" 150 40 0000ff
  printf 'BeginReport\r\nBeginCell\r\nWidth 60\r\nHeight 20\r\nImageDraw %s\r\nEndCell\r\nEndReport\r\n' \
    "$work/logo.bmp" >"$work/logo.txt"
  print_and_wait cellprint-pdf "$@" -f "$work/logo.txt" || return 1
  rm -f "$work"/logo-*.png
  pdftoppm -r 300 -png "$delivered" "$work/logo" || return 1
  local box
  read -r -a box < <("$image_tool" bbox "$work/logo-1.png")
  local width=$((box[2] - box[0] + 1))
  # The edge pixels of a picture are shared with white by the PDF's rasterizer.
  check "printed $width pixels wide, expected $expected" [ $((width - expected)) -ge -1 ] &&
    check "printed $width pixels wide, expected $expected" [ $((width - expected)) -le 1 ]
}

for row in "${geometry_cases[@]}"; do
  IFS='|' read -r queue options rows page <<<"$row"
  run_case rows_that_fit "$queue" "$options" "$rows" "$page"
done
run_case offered_only
run_case passes_agree ""
run_case passes_agree "-o L"
run_case sheet_is_the_paper
run_case origin_lands_at cellprint-pdf 0 0
run_case origin_lands_at cellprint-margins 75 50
run_case bitmap_width_follows_the_printer 150
run_case bitmap_width_follows_the_printer 75 --dpi 600
summary
