#!/usr/bin/env bash
# The preview image of a later page: the pages before it are walked without
# drawing while Qt starts, and the page is drawn from where it begins. What
# the run says and draws must be what a walk from the top says and draws:
# each message of the pages walked once and in line order, the failures of
# earlier pages as the count reports them, and the same image.
#   preview_page.sh CELLPRINT
. "$(dirname "$0")/../lib/test_helpers.sh"
cellprint=$(realpath "$1")
logo=$(cd "$here/../../examples" && pwd)/logo.bmp
enter_work_folder

# rows OUT [ROW=LINES]...: forty framed rows of 20 mm, fourteen to an A4 page
# at 600 dpi (rows 1-14, 15-28, 29-40), with the extra lines (\n between
# them) put into the rows named.
rows() {
  local out=$1
  shift
  {
    echo BeginReport
    for ((r = 1; r <= 40; r++)); do
      printf 'BeginCell\nWidth 50\nHeight 20\nShowFrame\nFramedText row %d\n' "$r"
      for extra in "$@"; do
        [ "${extra%%=*}" = "$r" ] && printf '%b\n' "${extra#*=}"
      done
      printf 'NextString\nEndCell\n'
    done
    echo EndReport
  } >"$out"
}

# missing_lines SCRIPT NAME...: the message of each missing picture named, in line order.
missing_lines() {
  local script=$1
  shift
  printf '%s\n' "$@" | awk -v script="$script" '
    FNR == NR { named[$0] = 1; next }
    /^ImageDraw / && ($2 in named) { print script ":" FNR ": Не найден графический файл " $2 }
  ' - "$script"
}

preview() {  # preview SCRIPT PAGE OUT [ARGS...]: sets status and err
  "$cellprint" --preview-png "$3" --page "$2" -f "$1" --pdf unused.pdf "${@:4}" 2>err
  status=$?
  err=$(cat err)
}

# Missing pictures in rows 2 (page 1), 16 (page 2), 29 (the row that opens
# page 3, begun on page 2) and 35 (page 3): each page's preview says those of
# the rows walked to its end, once each, in order. At 72 dpi, coarser than
# the screen, the page is drawn from the top (page 2 is rows 16 to 30 there).
messages_once_each_in_order() {
  rows pictures.txt "2=ImageDraw absent-2.bmp" "16=ImageDraw absent-16.bmp" "29=ImageDraw absent-29.bmp" \
    "35=ImageDraw absent-35.bmp"
  local page expected ok=0
  for page in 1 2 3 2@72; do
    case $page in
      1) expected=$(missing_lines pictures.txt absent-2.bmp) ;;
      2 | 2@72) expected=$(missing_lines pictures.txt absent-2.bmp absent-16.bmp absent-29.bmp) ;;
      3) expected=$(missing_lines pictures.txt absent-2.bmp absent-16.bmp absent-29.bmp absent-35.bmp) ;;
    esac
    if [ "$page" = 2@72 ]; then
      preview pictures.txt 2 "page-$page.png" --dpi 72
    else
      preview pictures.txt "$page" "page-$page.png"
    fi
    check "page $page: exit 0 (was $status)" [ "$status" = 0 ] &&
      check "page $page: messages '$err', expected '$expected'" [ "$err" = "$expected" ] &&
      check "page $page: an image" [ -s "page-$page.png" ] || ok=1
  done
  return $ok
}

# More messages on the pages before than the run keeps aside: it walks from
# the top instead, and says and draws the same as the run that walked ahead.
# A picture on page 1 is loaded once the walk ahead is done, one on page 3 drawn.
many_messages_walk_from_the_top() {
  local many="" i
  for ((i = 1; i <= 1100; i++)); do many+="ImageDraw absent-$i.bmp\\n"; done
  cp "$logo" logo.bmp
  rows plain.txt "3=ImageDraw logo.bmp" "16=ImageDraw late.bmp" "30=ImageStretch logo.bmp"
  rows many.txt "1=${many%\\n}" "3=ImageDraw logo.bmp" "16=ImageDraw late.bmp" "30=ImageStretch logo.bmp"
  preview plain.txt 3 plain.png
  local plain_status=$status
  preview many.txt 3 many.png
  local names=()
  for ((i = 1; i <= 1100; i++)); do names+=("absent-$i.bmp"); done
  local expected
  expected=$(missing_lines many.txt "${names[@]}" late.bmp)
  check "exit 0 both ways (was $plain_status and $status)" [ "$plain_status" = 0 ] && [ "$status" = 0 ] &&
    check "1101 messages in line order" [ "$err" = "$expected" ] &&
    check "the same page image both ways" cmp -s plain.png many.png
}

# A failure on a page before the one shown ends the preview as it ends the
# count: the same message, the same line.
failures_before_the_page() {
  printf 'BM not a bitmap at all\n' >broken.bmp
  rows picture.txt "5=ImageDraw broken.bmp"
  rows number.txt "20=Height 2x"
  local script ok=0
  for script in picture.txt number.txt; do
    "$cellprint" --count -f "$script" --pdf unused.pdf >/dev/null 2>count-err
    preview "$script" 3 out.png
    check "$script: exit 1 (was $status)" [ "$status" = 1 ] &&
      check "$script: '$err' as the count says '$(cat count-err)'" [ "$err" = "$(cat count-err)" ] &&
      check "$script: no image" [ ! -e out.png ] || ok=1
  done
  return $ok
}

# A page the report does not reach: every message of the whole report, then
# that, naming the script as a print of that page alone does.
page_past_the_end() {
  rows pictures.txt "2=ImageDraw absent-2.bmp" "35=ImageDraw absent-35.bmp"
  preview pictures.txt 4 out.png
  local expected
  expected="$(missing_lines pictures.txt absent-2.bmp absent-35.bmp)"$'\n'"pictures.txt: the report has no page 4"
  check "exit 1 (was $status)" [ "$status" = 1 ] && check "'$err', expected '$expected'" [ "$err" = "$expected" ] ||
    return 1
  local printed
  printed=$("$cellprint" -f pictures.txt -p --page 4 --png page-%d.png 2>&1 >/dev/null | tail -n 1)
  check "the print says the same ('$printed')" [ "$printed" = "${expected##*$'\n'}" ]
}

run_case messages_once_each_in_order
run_case many_messages_walk_from_the_top
run_case failures_before_the_page
run_case page_past_the_end
summary
