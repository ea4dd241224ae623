#!/usr/bin/env bash
# Pages printed to --png at 600 dpi and to --pdf, read back pixel by pixel
# where the drawing rules fix the pixel.
#   render_cases.sh CELLPRINT IMAGE_TOOL
. "$(dirname "$0")/../lib/test_helpers.sh"
cellprint=$1 image_tool=$2
work_folder

pixel() { "$image_tool" pixel "$1" "$2" "$3"; }

# Page 1: a framed, yellow 10 mm cell at the origin. The next cell is 290 mm
# high and does not fit below it, so it opens page 2 at the top, with a
# 40 x 20 red bitmap drawn at its natural size.
"$image_tool" bmp "$work/logo.bmp" 40 20 ff0000
cat >"$work/report.txt" <<SCRIPT
BeginReport
BeginCell
Width 10
Height 10
ShowFrame
BrushColor YELLOW
NextString
EndCell
BeginCell
Width 20
Height 290
ImageDraw $work/logo.bmp
EndCell
EndReport
SCRIPT

png_pages_at_600_dpi() {
  rm -f "$work"/page-*.png
  "$cellprint" -f "$work/report.txt" -p --png "$work/page-%d.png" || { echo "  the print failed"; return 1; }
  local p1="$work/page-1.png" p2="$work/page-2.png"
  expect "page size" "$("$image_tool" size "$p1")" "4958 7016" &&
    expect "a third page" "$(ls "$work"/page-*.png | wc -l)" 2 &&
    expect "left frame column" "$(pixel "$p1" 0 100)" "0 0 0" &&
    expect "right frame column" "$(pixel "$p1" 236 100)" "0 0 0" &&
    expect "top frame row" "$(pixel "$p1" 100 0)" "0 0 0" &&
    expect "bottom frame row" "$(pixel "$p1" 100 236)" "0 0 0" &&
    expect "past the right frame" "$(pixel "$p1" 237 100)" "255 255 255" &&
    expect "inside takes the brush" "$(pixel "$p1" 1 1)" "255 255 0" &&
    expect "inside takes the brush" "$(pixel "$p1" 235 235)" "255 255 0" &&
    expect "bitmap's first pixel" "$(pixel "$p2" 1 1)" "255 0 0" &&
    expect "bitmap's last pixel" "$(pixel "$p2" 40 20)" "255 0 0" &&
    expect "left of the bitmap" "$(pixel "$p2" 0 1)" "255 255 255" &&
    expect "above the bitmap" "$(pixel "$p2" 1 0)" "255 255 255" &&
    expect "right of the bitmap" "$(pixel "$p2" 41 20)" "255 255 255" &&
    expect "below the bitmap" "$(pixel "$p2" 40 21)" "255 255 255"
}

landscape_png_page() {
  rm -f "$work"/land-*.png
  "$cellprint" -f "$work/report.txt" -o L -p --png "$work/land-%d.png" || return 1
  expect "landscape page size" "$("$image_tool" size "$work/land-1.png")" "7016 4958"
}

one_page_alone() {
  rm -f "$work"/single-*.png
  "$cellprint" -f "$work/report.txt" -p --page 2 --png "$work/single-%d.png" || return 1
  expect "pages written" "$(ls "$work"/single-*.png | wc -l)" 1 &&
    expect "the bitmap of page 2" "$(pixel "$work/single-1.png" 1 1)" "255 0 0" &&
    expect "no frame of page 1" "$(pixel "$work/single-1.png" 236 100)" "255 255 255"
}

pdf_pages_and_paper() {
  "$cellprint" -f "$work/report.txt" -p --pdf "$work/report.pdf" || return 1
  local info
  info=$(pdfinfo "$work/report.pdf")
  expect "pages" "$(pages_of "$work/report.pdf")" 2 &&
    expect "paper" "$(grep -c '595 x 842 pts (A4)' <<<"$info")" 1 &&
    expect "count" "$("$cellprint" --count -f "$work/report.txt" --pdf "$work/x.pdf")" 2
}

# A frame of a 1-pixel pen is a hairline in a PDF: the PDF rendered at its own
# resolution has exactly the pixels of the PNG page, and rendered at 50 dpi,
# where a filled strip 1/600 inch wide would vanish, the frame still shows.
pdf_frames_are_hairlines() {
  rm -f "$work"/hair-*.png "$work"/hair-*.ppm
  "$cellprint" -f "$work/report.txt" -p --pdf "$work/hair.pdf" || return 1
  "$cellprint" -f "$work/report.txt" -p --png "$work/hair-png-%d.png" || return 1
  pdftoppm -r 600 -f 1 -l 1 -png "$work/hair.pdf" "$work/hair-600" || return 1
  pdftoppm -r 50 -f 1 -l 1 -png "$work/hair.pdf" "$work/hair-50" || return 1
  expect "pixels that differ from the PNG page at 600 dpi" \
    "$("$image_tool" differ "$work/hair-600-1.png" "$work/hair-png-1.png")" 0 &&
    expect "left frame column at 50 dpi" "$(pixel "$work/hair-50-1.png" 0 10)" "0 0 0" &&
    expect "top frame row at 50 dpi" "$(pixel "$work/hair-50-1.png" 10 0)" "0 0 0" &&
    expect "inside at 50 dpi" "$(pixel "$work/hair-50-1.png" 10 10)" "255 255 0"
}

letter_paper_pdf() {
  "$cellprint" -f "$work/report.txt" -p --pdf "$work/letter.pdf" --paper Letter || return 1
  expect "paper" "$(pdfinfo "$work/letter.pdf" | grep -c '612 x 792 pts (letter)')" 1
}

preview_page_image() {
  "$cellprint" --preview-png "$work/preview.png" --page 2 -f "$work/report.txt" --pdf "$work/x.pdf" || return 1
  # A4 at 600 dpi is 8 by 11 whole inches: 768 x 1056 at 96 dpi, the image 8/7 and 10/9 of that.
  expect "preview size" "$("$image_tool" size "$work/preview.png")" "877 1173" &&
    expect "bitmap at screen scale, natural size" "$(pixel "$work/preview.png" 40 20)" "255 0 0" &&
    expect "right of the bitmap" "$(pixel "$work/preview.png" 41 20)" "255 255 255" &&
    expect "no page 3" "$("$cellprint" --preview-png "$work/p3.png" --page 3 -f "$work/report.txt" --pdf x.pdf 2>&1; echo $?)" \
      "$work/report.txt: the report has no page 3"$'\n1'
}

run_case png_pages_at_600_dpi
run_case preview_page_image
run_case landscape_png_page
run_case one_page_alone
run_case pdf_pages_and_paper
run_case letter_paper_pdf
run_case pdf_frames_are_hairlines
summary
