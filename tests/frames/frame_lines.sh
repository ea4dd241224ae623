#!/usr/bin/env bash
# An invoice-like table printed to PDF (30 rows of framed cells, filled
# white and cream, framed text aligned four ways and wrapped, a cell without
# a frame among framed ones, a framed picture), with pens of 1, 3 and 4
# pixels, rendered by poppler (pdftoppm) and by Ghostscript at 50, 72, 96,
# 150 and 300 dpi: every piece of frame line that the page shows at its own
# 600 dpi shows at each of them. A fill or a text background drawn after a
# line reaches over it once a renderer rounds to coarser pixels; the lines
# must survive that.
# With "queue", the table goes as a job to the cups-pdf queue of the tests'
# print server instead (CUPS_SERVER), and what that queue delivers (the job's
# PDF turned into PostScript and back by Ghostscript) is read the same way.
#   frame_lines.sh CELLPRINT FRAME_LINE_CHECK IMAGE_TOOL [queue]
. "$(dirname "$0")/../lib/test_helpers.sh"
cellprint=$(realpath "$1") checker=$(realpath "$2") image_tool=$(realpath "$3") mode=${4:-file}
[ "$mode" = queue ] && use_test_print_server
work_folder

# write_table PEN: the table, with frames of PEN pixels.
write_table() {
  local pen=$1 aligns=(Left Right HCenter Center Left Right) widths=(20 50 25 30 35 30) row col
  printf 'BeginReport\n'
  for row in $(seq 1 30); do
    for col in 0 1 2 3 4 5; do
      printf 'BeginCell\nWidth %d\nHeight 8\n' "${widths[$col]}"
      if [ "$row" = 5 ] && [ "$col" = 2 ]; then
        printf 'BrushColor CREAM\nText no frame\n'
      else
        printf 'ShowFrame\nPenSizeLocal %d\n' "$pen"
        if [ $((row % 2)) = 0 ]; then printf 'BrushColor CREAM\n'; else printf 'BrushColor WHITE\n'; fi
        if [ "$row" = 7 ] && [ "$col" = 0 ]; then
          printf 'ImageStretch logo.bmp\n'
        elif [ "$col" = 1 ]; then
          printf 'Align Wrap\nFramedText row %d wraps its words over lines in its cell\n' "$row"
        else
          printf 'Align %s\nFramedText r%dc%d\n' "${aligns[$col]}" "$row" "$col"
        fi
      fi
      [ "$col" = 5 ] && printf 'NextString\n'
      printf 'EndCell\n'
    done
  done
  printf 'EndReport\n'
}

# print_table: table.txt printed into table.pdf, or through the queue.
print_table() {
  if [ "$mode" = file ]; then
    "$cellprint" -f table.txt -p --pdf table.pdf 2>err.txt
    return
  fi
  local delivered
  new_marker marker
  "$cellprint" -f table.txt -p --printer cellprint-pdf --dpi 600 --wait 120 2>err.txt || return 1
  delivered=$(wait_for_output marker) || { echo "no PDF arrived in $outdir" >err.txt; return 1; }
  cp "$delivered" table.pdf
}

every_line_at_every_resolution() {
  local pen=$1
  # A light picture: its own pixels are no dark lines to look for.
  "$image_tool" bmp logo.bmp 40 20 A6CAF0 || return 1
  write_table "$pen" >table.txt
  print_table || { fail "the print failed: $(cat err.txt)"; return 1; }
  pdftoppm -r 600 -gray -png table.pdf own 2>/dev/null || return 1
  local dpi result ok=0
  for dpi in 50 72 96 150 300; do
    pdftoppm -r "$dpi" -png table.pdf poppler-"$dpi" 2>/dev/null || return 1
    gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=png16m -r"$dpi" -sOutputFile=gs-"$dpi".png table.pdf || return 1
    result=$("$checker" own-1.png 600 poppler-"$dpi"-1.png "$dpi")
    check "poppler at $dpi dpi: $(head -n 3 <<<"$result" | tr '\n' ';')" grep -q ' 0 missing$' <<<"$result" || ok=1
    result=$("$checker" own-1.png 600 gs-"$dpi".png "$dpi")
    check "Ghostscript at $dpi dpi: $(head -n 3 <<<"$result" | tr '\n' ';')" grep -q ' 0 missing$' <<<"$result" || ok=1
  done
  return $ok
}

# Where drawings really overlap, what the page shows at its own resolution
# stays: a thick red frame drawn over a black one stays on top of it, a
# black one drawn after a red one stays on top of that, a white picture
# drawn over the side of the cell before it still hides that side, and a
# filled cell drawn over the lower part of a taller cell above it still
# hides its frame there. The PDF at 600 dpi equals the PNG page, pixel for
# pixel. The picture is white because poppler draws a picture one column
# wider than its own pixels, white on white here. The texts are blanks, whose backgrounds are painted: glyphs are
# smoothed differently by poppler and by Qt.
stacking_kept_at_own_resolution() {
  "$image_tool" bmp white.bmp 300 120 FFFFFF || return 1
  cat >stack.txt <<'SCRIPT'
BeginReport
BeginCell
Width 30
Height 15
ShowFrame
FramedText    
EndCell
BeginCell
Width 30
Height 15
ShowFrame
PenColor RED
PenSizeLocal 5
BrushColor CREAM
Align Center
FramedText    
EndCell
BeginCell
Width 30
Height 15
ShowFrame
PenSizeLocal 3
FramedText    
NextString
EndCell
BeginCell
Width 40
Height 15
ShowFrame
PenColor NAVY
Text        
EndCell
BeginCell
Width 20
Height 5
ImageDraw white.bmp
NextString
EndCell
BeginCell
Width 60
Height 10
ShowFrame
BrushColor YELLOW
NextString
EndCell
EndReport
SCRIPT
  "$cellprint" -f stack.txt -p --pdf stack.pdf 2>err.txt || { fail "the print failed: $(cat err.txt)"; return 1; }
  "$cellprint" -f stack.txt -p --png stack-%d.png || return 1
  pdftoppm -r 600 -f 1 -l 1 -png stack.pdf own || return 1
  expect "pixels that differ from the PNG page at 600 dpi" "$("$image_tool" differ own-1.png stack-1.png)" 0
}

if [ "$mode" = queue ]; then
  run_case_apart every_line_at_every_resolution 1
else
  for pen in 1 3 4; do run_case_apart every_line_at_every_resolution "$pen"; done
  run_case_apart stacking_kept_at_own_resolution
fi
summary
