#!/usr/bin/env bash
# A picture drawn many times is one image in the PDF: the same picture on one
# page and on many, stretched and at its own size, in a page header repeated
# on every page (with --pdf and through the print server's filter), is written
# once for each way it is drawn (opaque, transparent, a monochrome picture in
# each pair of colours), and every draw still shows it, in its own colours.
#   pdf_pictures.sh CELLPRINT IMAGE_TOOL
. "$(dirname "$0")/../lib/test_helpers.sh"
cellprint=$(realpath "$1")
image_tool=$(realpath "$2")
enter_work_folder

cp "$here/../../examples/logo.bmp" logo.bmp  # green, with a yellow heart at 30 %, 50 %
"$image_tool" mono mono.bmp 16 8 || exit 1  # colour 0 on the left, colour 1 on the right
dpi=100

# The image rows of pdfimages' list: one a draw, the object number in column 11.
images_listed() { pdfimages -list "$1" | awk 'NR > 2 && $3 == "image"'; }
draws_in() { images_listed "$1" | wc -l; }
objects_in() { images_listed "$1" | awk '{ print $11 }' | sort -u | wc -l; }

# near PIXEL R G B: within 40 of each (the PDF's pictures may be compressed with loss).
near() {
  local r g b
  read -r r g b <<<"$1"
  (((r - $2) ** 2 < 1600 && (g - $3) ** 2 < 1600 && (b - $4) ** 2 < 1600))
}
# colour_at PNG X_MM Y_MM NAME R G B: the rendered page's pixel at that place.
colour_at() {
  local pixel
  pixel=$("$image_tool" pixel "$1" $(($2 * dpi * 10 / 254)) $(($3 * dpi * 10 / 254))) || return 1
  near "$pixel" "$5" "$6" "$7" || { echo "  $1 at $2,$3 mm: '$pixel', expected $4"; return 1; }
}

# One row of the five looks, 30 mm high: the logo opaque and transparent on
# red, the monochrome picture red on yellow, navy on white, and red on yellow
# transparent; then the logo at its own size, reaching over the row below.
# The fills show what transparency leaves out.
looks_row() {
  printf 'BeginCell\nWidth 40\nHeight 30\nImageStretch logo.bmp\nEndCell\n'
  printf 'BeginCell\nWidth 40\nHeight 30\nTransparent\nBrushColor RED\nFramedText  \nImageStretch logo.bmp\nEndCell\nNoTransparent\n'
  printf 'BeginCell\nWidth 20\nHeight 30\nFontColor RED\nBrushColor YELLOW\nImageStretch mono.bmp\nEndCell\n'
  printf 'BeginCell\nWidth 20\nHeight 30\nFontColor NAVY\nBrushColor WHITE\nImageStretch mono.bmp\nEndCell\n'
  printf 'BeginCell\nWidth 20\nHeight 30\nTransparent\nFontColor RED\nBrushColor YELLOW\nFramedText  \nImageStretch mono.bmp\nEndCell\nNoTransparent\n'
  printf 'BeginCell\nWidth 60\nHeight 30\nImageDraw logo.bmp\nNextString\nEndCell\n'
}

# the_looks_stay_apart: 20 rows of the looks, over three pages.
the_looks_stay_apart() {
  {
    echo BeginReport
    for _ in $(seq 1 20); do looks_row; done
    echo EndReport
  } >looks.txt
  "$cellprint" -f looks.txt -p --pdf looks.pdf --paper A4 --dpi $dpi 2>err.txt || { echo "  $(cat err.txt)"; return 1; }
  local pages
  pages=$(pages_of looks.pdf)
  pdftoppm -r $dpi -f 1 -l 1 -png looks.pdf looks-first &&
    pdftoppm -r $dpi -f "$pages" -l "$pages" -png looks.pdf looks-last || return 1
  check "more than one page, not $pages" [ "$pages" -gt 1 ] &&
    expect "pictures drawn" "$(draws_in looks.pdf)" $((20 * 6)) &&
    expect "pictures written" "$(objects_in looks.pdf)" 5 &&
    for page in looks-first-*.png looks-last-*.png; do
      colour_at "$page" 12 15 "the logo's heart" 250 200 30 &&
        colour_at "$page" 24 27 "the logo's green" 34 110 60 &&
        colour_at "$page" 52 15 "the transparent logo's heart" 250 200 30 &&
        colour_at "$page" 64 27 "red through the transparent logo" 255 0 0 &&
        colour_at "$page" 85 15 "colour 0 in red" 255 0 0 &&
        colour_at "$page" 95 15 "colour 1 in yellow" 255 255 0 &&
        colour_at "$page" 105 15 "colour 0 in navy" 0 0 128 &&
        colour_at "$page" 115 15 "colour 1 in white" 255 255 255 &&
        colour_at "$page" 125 15 "transparent colour 0 in red" 255 0 0 || return 1
    done
}

# A report of several pages with the logo in its page header.
header_report() {
  {
    printf 'BeginReport\nBeginPageHeader\nBeginCell\nWidth 40\nHeight 30\nImageStretch logo.bmp\nNextString\nEndCell\nEndPageHeader\n'
    for r in $(seq 1 150); do printf 'BeginCell\nWidth 40\nHeight 7\nText row %s\nNextString\nEndCell\n' "$r"; done
    echo EndReport
  } >header.txt
}

# drawn_once_a_page PDF: one draw of the logo on each of several pages, all of one image.
drawn_once_a_page() {
  local pages
  pages=$(pages_of "$1")
  check "several pages, not $pages" [ "$pages" -ge 3 ] &&
    expect "pictures drawn" "$(draws_in "$1")" "$pages" &&
    expect "pictures written" "$(objects_in "$1")" 1
}

the_header_logo_is_one_image() {
  header_report
  "$cellprint" -f header.txt -p --pdf header.pdf --paper A4 --dpi $dpi 2>err.txt || { echo "  $(cat err.txt)"; return 1; }
  local pages
  pages=$(pages_of header.pdf)
  pdftoppm -r $dpi -f "$pages" -l "$pages" -png header.pdf header-last || return 1
  drawn_once_a_page header.pdf &&
    colour_at header-last-*.png 12 15 "the logo's heart on the last page" 250 200 30
}

# The same through the print server's filter, run as CUPS runs it: the queue
# known by its PPD alone, no server.
the_filter_writes_the_header_logo_once() {
  header_report
  echo "PictureFolder $work" >filter.conf
  CELLPRINT_FILTER_CONF=$work/filter.conf PPD=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
    CUPS_SERVER=/nonexistent/cups.sock "$cellprint" --cups-filter 7 someone header.txt 1 "" header.txt \
    >filter.pdf 2>err.txt || { echo "  $(grep -v '^DEBUG' err.txt)"; return 1; }
  drawn_once_a_page filter.pdf
}

run_case the_looks_stay_apart
run_case the_header_logo_is_one_image
run_case the_filter_writes_the_header_logo_once
summary
