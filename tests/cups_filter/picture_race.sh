#!/usr/bin/env bash
# A picture folder under attack by someone who may write in it: a link to a
# picture outside the folder is swapped with the folder's own picture every
# 30 µs while the filter, run directly, prints a script that draws that
# picture. Each run either draws the folder's red picture, prints its cell
# without it, or ends with the refusal when the picture was let in but gone
# when it was to be drawn; the green picture outside is never drawn. Half the
# runs look pictures up by the kernel's openat2, half by the walk.
#   picture_race.sh CELLPRINT IMAGE_TOOL LINK_SWAPPER [RUNS]   (30 runs unless told)
. "$(dirname "$0")/../lib/test_helpers.sh"
cellprint=$(realpath "$1")
image_tool=$(realpath "$2")
swapper=$(realpath "$3")
runs=${4:-30}
work_folder
swapping=
stop_swapping() { [ -n "$swapping" ] && kill "$swapping" 2>/dev/null; }
at_exit stop_swapping
export CELLPRINT_FILTER_CONF=$work/filter.conf PPD=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd TMPDIR=$work
unset PRINTER
export CUPS_SERVER=/nonexistent/cups.sock

pics=$work/pictures
mkdir -p "$pics" "$work/outside"
"$image_tool" bmp "$pics/picture.bmp" 40 40 ff0000
"$image_tool" bmp "$work/outside/secret.bmp" 40 40 00ff00
ln -s "$work/outside/secret.bmp" "$pics/swap.bmp"
printf 'PictureFolder %s\n' "$pics" >"$CELLPRINT_FILTER_CONF"
printf 'BeginReport\nBeginCell\nWidth 40\nHeight 40\nImageStretch picture.bmp\nEndCell\nEndReport\n' >"$work/script.txt"

never_escapes() {
  local drawn=0 refused=0 ended=0 run lookup green red
  (cd "$pics" && exec "$swapper" picture.bmp swap.bmp 120 >/dev/null) &
  swapping=$!
  for ((run = 1; run <= runs; run++)); do
    lookup=$([ $((run % 2)) = 0 ] && echo walk || echo auto)
    rm -f "$work/out.pdf" "$work/page.png"
    CELLPRINT_PICTURE_LOOKUP=$lookup timeout 60 "$cellprint" --cups-filter 7 someone report.txt 1 "" "$work/script.txt" \
      >"$work/out.pdf" 2>"$work/err"
    if [ "$?" != 0 ]; then
      grep -qx "ERROR: report.txt:6: picture.bmp: not found in the print server's picture folders" "$work/err" ||
        { echo "  run $run ($lookup) failed otherwise: $(cat "$work/err")"; return 1; }
      ended=$((ended + 1))
      continue
    fi
    pdftoppm -r 72 -png -singlefile "$work/out.pdf" "$work/page" || { echo "  run $run: no page"; return 1; }
    green=$("$image_tool" count "$work/page.png" 00ff00)
    red=$("$image_tool" count "$work/page.png" ff0000)
    expect "run $run ($lookup): pixels of the picture outside the folder" "$green" 0 || return 1
    if [ "$red" -gt 100 ]; then drawn=$((drawn + 1)); else refused=$((refused + 1)); fi
  done
  kill "$swapping" 2>/dev/null
  wait "$swapping" 2>/dev/null
  swapping=
  echo "  $runs runs: $drawn drew the folder's picture, $refused printed without it, $ended ended refused; none drew the one outside"
  # Runs that all drew the folder's picture would mean nothing was swapped in time.
  check "the swap reached the filter" [ $((refused + ended)) -gt 0 ]
}

run_case never_escapes
summary
