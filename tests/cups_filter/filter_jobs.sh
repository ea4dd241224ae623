#!/usr/bin/env bash
# Report scripts printed through the test print server's cellprint filter, as
# clients of a print server send them: typed by their content or by the
# client, over the local socket and over IPP on 127.0.0.1, on queues of other
# geometries, with the server's picture folders and limits, failing scripts
# among good ones, twenty at once, and through cupsfilter.
#   filter_jobs.sh CELLPRINT IMAGE_TOOL
# Needs the test print server of cups_env.sh (CUPS_SERVER) started with
# CELLPRINT_PROGRAM, so that it carries the filter.
. "$(dirname "$0")/../lib/test_helpers.sh"
cellprint=$(realpath "$1") image_tool=$(realpath "$2")
use_test_print_server
. "$here/filter_lib.sh"
invoice=$(realpath "$here/../../examples/invoice.txt")
work_folder
at_exit filter_settings
pdf=cellprint-pdf

# write_two_rows FILE [WORD]: two framed rows, the first with a word in
# Windows-1251 (the default).
write_two_rows() { write_rows "$1" 120 30 "$(printf '\xd1\xf7\xb8\xf2') ${2:-one}" second; }

# Rendered at 50 dpi, the two PDFs' pages are the same pixel for pixel.
same_pages() {  # same_pages PDF OTHER
  local a=$1 b=$2 i
  [ "$(pages_of "$a")" = "$(pages_of "$b")" ] || { echo "  $(pages_of "$a") pages against $(pages_of "$b")"; return 1; }
  rm -f "$work"/same-*
  pdftoppm -r 50 -png "$a" "$work/same-a" 2>/dev/null && pdftoppm -r 50 -png "$b" "$work/same-b" 2>/dev/null || return 1
  for i in "$work"/same-a-*.png; do
    local differ
    differ=$("$image_tool" differ "$i" "${i/same-a/same-b}")
    [ "$differ" = 0 ] || { echo "  $(basename "$i"): $differ pixels differ"; return 1; }
  done
}

# The PDF of the same script printed directly with --printer on the same queue.
direct_pdf() {  # direct_pdf QUEUE SCRIPT [OPTIONS...]
  local queue=$1 script=$2 marker="$work/marker"
  shift 2
  new_marker "$marker"
  "$cellprint" -f "$script" -p --printer "$queue" "$@" >/dev/null 2>"$work/direct.err" ||
    { echo "  the direct print failed (exit $?): $(head -c 2000 "$work/direct.err")" >&2; return 1; }
  wait_for_output "$marker" || { echo "  the direct print's PDF did not arrive in $outdir" >&2; return 1; }
}

# ---- typing and the queue's own page ----

typed_by_content_prints_as_the_command_line_does() {
  local script=$work/invoice.txt
  cp "$invoice" "$script"
  # The invoice's logo (examples/logo.bmp) in a folder the filter's user can
  # read wherever the clone lies (a home folder may be closed to it).
  local pictures=$filter_dir/invoice-pictures
  rm -rf "$pictures"
  mkdir -p "$pictures/examples"
  cp "$(dirname "$invoice")/logo.bmp" "$pictures/examples/"
  chmod -R a+rX "$pictures"
  filter_settings "PictureFolder $pictures"
  local job state out count
  job=$(submit -d "$pdf" "$script") || return 1
  state=$(wait_for_job "$job" "$pdf")
  expect "job state" "$state" completed || return 1
  out=$(job_pdf "$job") || { echo "  no PDF of job $job"; return 1; }
  count=$("$cellprint" --count -f "$script" --printer "$pdf" 2>/dev/null)
  expect "pages of the job" "$(pages_of "$out")" "$count" || return 1
  # The queue's page is A4 at 300 dpi without margins: --pdf of that page agrees.
  "$cellprint" -f "$script" -p --pdf "$work/same-page.pdf" --paper A4 --dpi 300 2>/dev/null
  expect "pages of --pdf for the queue's page" "$(pages_of "$work/same-page.pdf")" "$count" || return 1
  [[ "$(pdfinfo "$out" 2>/dev/null | sed -n 's/^Title: *//p')" == *invoice.txt* ]] || { echo "  the job is not titled invoice.txt"; return 1; }
  (cd "$(dirname "$invoice")/.." && direct_pdf "$pdf" "$script") >"$work/direct" || { echo "  no direct PDF"; return 1; }
  same_pages "$out" "$(cat "$work/direct")"
}

# Windows-1251 and UTF-8 with a byte-order mark, LF and CR LF, a keyword
# after blanks: each is taken for a report script by its content and prints
# as the same script does directly. (Text read back from cups-pdf's PDFs is
# no longer text: pages are compared as pictures.)
typed_by_content_in_every_form() {
  local reference form file job direct
  reference=$work/reference.txt
  write_two_rows "$reference"
  direct=$(direct_pdf "$pdf" "$reference") || { echo "  no direct PDF"; return 1; }
  cp "$direct" "$work/reference.pdf"
  for form in cp1251-crlf utf8-bom-lf indented utf8-option; do
    file=$work/$form.txt
    case "$form" in
      cp1251-crlf) cp "$reference" "$file" ;;
      utf8-bom-lf) { printf '\xef\xbb\xbf'; iconv -f cp1251 -t utf-8 "$reference" | tr -d '\r'; } >"$file" ;;
      indented) { printf '; a comment first\n  '; cat "$reference"; } >"$file" ;;
      utf8-option) iconv -f cp1251 -t utf-8 "$reference" >"$file" ;;
    esac
    local options=()
    [ "$form" = utf8-option ] && options=(-o cellprint-encoding=utf-8)
    job=$(submit -d "$pdf" "${options[@]}" "$file") || return 1
    expect "$form: job state" "$(wait_for_job "$job" "$pdf")" completed || return 1
    same_pages "$(job_pdf "$job")" "$work/reference.pdf" || { echo "  $form prints otherwise"; return 1; }
  done
}

# A file whose script begins past what CUPS reads to type a document (4096
# bytes in CUPS 2.4.2, 8192 in later releases), after notes that mention the
# keyword, is plain text, printed as such; the client can still name the type.
typed_by_the_client() {
  local file=$work/mention.txt job direct
  write_two_rows "$work/script-part.txt"
  {
    printf 'a note that mentions BeginReport in passing\n'
    for _ in $(seq 1 160); do printf 'a line of notes that are no commands, sixty bytes or so\n'; done
    cat "$work/script-part.txt"
  } >"$file"
  direct=$(direct_pdf "$pdf" "$file") || { echo "  no direct PDF"; return 1; }
  cp "$direct" "$work/mention.pdf"
  job=$(submit -d "$pdf" "$file") || return 1
  expect "as text: job state" "$(wait_for_job "$job" "$pdf")" completed || return 1
  ! same_pages "$(job_pdf "$job")" "$work/mention.pdf" >/dev/null || { echo "  typed as a script"; return 1; }
  job=$(submit -d "$pdf" -o document-format=application/vnd.cellprint-script "$file") || return 1
  expect "named type: job state" "$(wait_for_job "$job" "$pdf")" completed || return 1
  same_pages "$(job_pdf "$job")" "$work/mention.pdf" || { echo "  not printed as the script"; return 1; }
}

a_client_over_ipp() {
  local file=$work/remote.txt job
  write_two_rows "$file" remote
  job=$(submit -h "127.0.0.1:$print_server_port" -d "$pdf" "$file") || return 1
  expect "job state" "$(wait_for_job "$job" "$pdf")" completed || return 1
  cp "$(job_pdf "$job")" "$work/remote.pdf"
  same_pages "$work/remote.pdf" "$(direct_pdf "$pdf" "$file")"
}

# Landscape asked either way comes out as the direct landscape print does:
# laid out once for the turned page, turned once by CUPS.
landscape_either_way() {
  local file=$work/wide.txt option job out direct
  printf 'BeginReport\r\nBeginCell\r\nWidth 280\r\nHeight 20\r\nShowFrame\r\nFramedText wide\r\nNextString\r\nEndCell\r\nBeginCell\r\nWidth 280\r\nHeight 200\r\nShowFrame\r\nEndCell\r\nEndReport\r\n' >"$file"
  direct=$(direct_pdf "$pdf" "$file" -o L) || { echo "  no direct PDF"; return 1; }
  expect "direct landscape pages" "$(pages_of "$direct")" 2 || return 1
  for option in landscape orientation-requested=4; do
    job=$(submit -d "$pdf" -o "$option" "$file") || return 1
    expect "$option: job state" "$(wait_for_job "$job" "$pdf")" completed || return 1
    out=$(job_pdf "$job")
    same_pages "$out" "$direct" || { echo "  $option differs from the direct print"; return 1; }
  done
}

# The queue with margins: the job and the direct print agree to the pixel;
# another paper asked by the job is laid out as --paper lays it out.
other_geometries() {
  local job out direct count
  filter_settings  # the logo is left out by both: the direct print runs where it is not found
  direct=$(cd "$work" && direct_pdf cellprint-margins "$invoice") || { echo "  no direct PDF"; return 1; }
  job=$(submit -d cellprint-margins "$invoice") || return 1
  expect "margins: job state" "$(wait_for_job "$job" cellprint-margins)" completed || return 1
  same_pages "$(job_pdf "$job")" "$direct" || return 1
  job=$(submit -d "$pdf" -o media=Letter "$invoice") || return 1
  expect "Letter: job state" "$(wait_for_job "$job" "$pdf")" completed || return 1
  out=$(job_pdf "$job")
  count=$("$cellprint" --count -f "$invoice" --printer "$pdf" --paper Letter 2>/dev/null)
  expect "Letter: pages" "$(pages_of "$out")" "$count" || return 1
  [[ "$(pdfinfo "$out" 2>/dev/null)" == *"612 x 792 pts"* ]] || { echo "  the job is not on Letter paper"; return 1; }
  # The PCL queue (300 dpi, margins of 18 and 12 points) prints to nothing:
  # its job ends well, and cupsfilter with the same PPD writes the filter's
  # PDF, with the pages the count on that queue gives.
  job=$(submit -d cellprint-pcl "$invoice") || return 1
  expect "PCL: job state" "$(wait_for_job "$job" cellprint-pcl)" completed || { job_log "$job" | tail -n 20; return 1; }
  cupsfilter -c "$filter_dir/etc/cups-files.conf" -p "$filter_dir/etc/ppd/cellprint-pcl.ppd" \
    -m application/pdf "$invoice" >"$work/pcl.pdf" 2>"$work/pcl.err" || { tail -3 "$work/pcl.err"; return 1; }
  count=$("$cellprint" --count -f "$invoice" --printer cellprint-pcl 2>/dev/null)
  expect "cupsfilter pages" "$(pages_of "$work/pcl.pdf")" "$count" || return 1
  grep -q 'DEBUG: cellprint: printer .*300 dpi, printable area 2329 x 3408 pixels from 75,50' "$work/pcl.err" ||
    { echo "  cupsfilter laid the pages out otherwise: $(grep 'DEBUG: cellprint' "$work/pcl.err")"; return 1; }
  # Typed by cupsfilter from the installed MIME files, too.
  cupsfilter -c "$filter_dir/etc/cups-files.conf" -p "$filter_dir/etc/ppd/cellprint-pdf.ppd" \
    -m application/pdf "$invoice" 2>&1 >/dev/null | grep -q 'cellprinttopdf' || { echo "  cupsfilter did not run the filter"; return 1; }
}

# ---- pictures from the server's folders alone ----

is_red() { local r g b; read -r r g b <<<"$1"; [ "$r" -gt 240 ] && [ "$g" -lt 16 ] && [ "$b" -lt 16 ]; }

pictures_only_from_the_folders() {
  local pics=$filter_dir/pictures
  rm -rf "$pics" "$filter_dir/outside.bmp"
  mkdir -p "$pics/a" "$pics/b"
  "$image_tool" bmp "$pics/b/red.bmp" 40 40 ff0000
  "$image_tool" bmp "$filter_dir/outside.bmp" 40 40 00ff00
  ln -s "$filter_dir/outside.bmp" "$pics/a/link-out.bmp"
  chmod -R a+rX "$pics" "$filter_dir/outside.bmp"
  filter_settings "# two folders" "PictureFolder $pics/a" "PictureFolder $pics/b"
  local name file job
  local -A allowed=(
    [red.bmp]=1 ["$pics/b/red.bmp"]=1
    [../b/red.bmp]=0 [link-out.bmp]=0 ["$filter_dir/outside.bmp"]=0 [../../outside.bmp]=0 [missing.bmp]=0
  )
  for name in "${!allowed[@]}"; do
    file=$work/picture.txt
    printf 'BeginReport\nBeginCell\nWidth 40\nHeight 40\nImageStretch %s\nEndCell\nEndReport\n' "$name" >"$file"
    job=$(submit -d "$pdf" -t picture.txt "$file") || return 1
    expect "$name: job state" "$(wait_for_job "$job" "$pdf")" completed || return 1
    pdftoppm -r 50 -png -f 1 -l 1 "$(job_pdf "$job")" "$work/pic" 2>/dev/null
    local pixel
    pixel=$("$image_tool" pixel "$work/pic-1.png" 30 30)
    if [ "${allowed[$name]}" = 1 ]; then
      is_red "$pixel" || { echo "  $name: the picture is not drawn (pixel $pixel)"; return 1; }
      [ -z "$(job_log "$job")" ] || { echo "  $name: the log says $(job_log "$job")"; return 1; }
    else
      expect "$name: no picture" "$pixel" "255 255 255" || return 1
      # The same words for every name refused, and nothing of the server's folders
      # (matched up to "server": the log writes the apostrophe after it as \').
      job_log "$job" | grep -qF "picture.txt:5: Не найден графический файл $name: not found in the print server" ||
        { echo "  $name: the log says '$(job_log "$job")'"; return 1; }
      ! job_log "$job" | grep -qF "$pics/a" || { echo "  $name: the log names the folders: $(job_log "$job")"; return 1; }
    fi
  done
}

# ---- failing scripts end their own job; the queue goes on ----

stretched_picture() { printf 'BeginReport\nBeginCell\nWidth 100\nHeight 100\nImageStretch %s\nEndCell\nEndReport\n' "$1"; }

fails_then_the_queue_goes_on() {  # fails_then_the_queue_goes_on KIND MESSAGE [LP OPTIONS...]
  local kind=$1 message=$2
  shift 2
  local file=$work/$kind.txt
  filter_settings "PictureFolder $work/pictures" "MaxPages 2" "MaxSeconds 2"
  mkdir -p "$work/pictures" && printf 'not a bitmap' >"$work/pictures/junk.bmp" && chmod -R a+rX "$work"
  case "$kind" in
    bad-number) printf 'BeginReport\nBeginCell\nWidth 12x\nEndCell\nEndReport\n' >"$file" ;;
    no-bitmap) printf 'BeginReport\nBeginCell\nWidth 40\nHeight 40\nImageDraw junk.bmp\nEndCell\nEndReport\n' >"$file" ;;
    nothing) printf '; BeginReport is not here\nText alone\n' >"$file" ;;
    pages) cp "$invoice" "$file" ;;
    seconds) { printf 'BeginReport\n'; for _ in $(seq 1 4000); do printf 'BeginCell\nWidth 150\nHeight 250\nShowFrame\nFramedText a page\nNextString\nEndCell\n'; done; printf 'EndReport\n'; } >"$file" ;;
    memory) "$image_tool" bmp "$work/pictures/big.bmp" 4000 4000 3366CC && stretched_picture big.bmp >"$file" ;;
    output) "$image_tool" noise "$work/pictures/noise.bmp" 1500 1500 && stretched_picture noise.bmp >"$file" ;;
  esac
  [ "$kind" = pages ] || [ "$kind" = seconds ] || filter_settings "PictureFolder $work/pictures"
  [ "$kind" = seconds ] && filter_settings "MaxSeconds 1" "MaxPages 1000000"
  [ "$kind" = memory ] && filter_settings "PictureFolder $work/pictures" "MaxMemory 100"
  [ "$kind" = output ] && filter_settings "PictureFolder $work/pictures" "MaxOutputMegabytes 1"
  chmod -R a+rX "$work/pictures"
  local job good state
  job=$(submit -d "$pdf" "$@" "$file") || return 1
  write_two_rows "$work/good.txt"
  good=$(submit -d "$pdf" "$work/good.txt") || return 1
  state=$(wait_for_job "$job" "$pdf")
  clear_job "$job"  # the stopped job leaves the queue, whatever the checks find
  expect "$kind: job state" "$state" processing-stopped || return 1
  expect "$kind: its message" "$(job_field "$job" "$pdf" job-printer-state-message)" "$message" || return 1
  job_log "$job" | grep -qF "$message" || { echo "  $kind: the server's log lacks the message"; return 1; }
  expect "$kind: the next job" "$(wait_for_job "$good" "$pdf")" completed || return 1
  expect "$kind: the queue" "$(lpstat -p "$pdf" | head -n 1 | grep -o 'is idle\|is printing\|disabled')" "is idle"
}

# The print-server manual's line for clearing stopped jobs, run as the manual
# gives it, cancels the job a failing script left stopped and no other: a held
# job stays held, and prints once released.
stopped_jobs_are_cleared_alone() {
  local clear
  clear=$(grep '^LC_ALL=C lpstat -l -o |' "$here/../../docs/print-server.md")
  [ -n "$clear" ] && [ "$(wc -l <<<"$clear")" = 1 ] || { echo "  docs/print-server.md gives no one line for clearing stopped jobs"; return 1; }
  filter_settings
  printf 'BeginReport\nBeginCell\nWidth 12x\nEndCell\nEndReport\n' >"$work/failing.txt"
  write_two_rows "$work/held.txt"
  local failed held
  failed=$(submit -d "$pdf" "$work/failing.txt") || return 1
  held=$(submit -d "$pdf" -H indefinite "$work/held.txt") || return 1
  expect "the failing job" "$(wait_for_job "$failed" "$pdf")" processing-stopped || { clear_job "$failed"; clear_job "$held"; return 1; }
  bash -c "$clear"
  expect "the failing job, cleared" "$(job_field "$failed" "$pdf" job-state)" canceled || { clear_job "$failed"; clear_job "$held"; return 1; }
  expect "the held job" "$(job_field "$held" "$pdf" job-state)" pending-held || { clear_job "$held"; return 1; }
  lp -i "$held" -H resume >/dev/null || return 1
  expect "the held job, released" "$(wait_for_job "$held" "$pdf")" completed
}

# ---- many at once ----

twenty_jobs_at_once() {
  filter_settings
  local jobs=() i pids=()
  for i in $(seq 1 20); do
    write_two_rows "$work/many-$i.txt" "job$i"
    (submit -d "$pdf" "$work/many-$i.txt" >"$work/many-$i.id") &
    pids+=($!)
  done
  wait "${pids[@]}"
  for i in $(seq 1 20); do jobs+=("$(cat "$work/many-$i.id")"); done
  for i in $(seq 1 20); do
    local job=${jobs[$((i - 1))]}
    expect "job $i state" "$(wait_for_job "$job" "$pdf")" completed || return 1
    expect "job $i pages" "$(pages_of "$(job_pdf "$job")")" 1 || return 1
  done
  # Each job printed its own script: the first, a middle and the last one.
  for i in 1 10 20; do
    cp "$(job_pdf "${jobs[$((i - 1))]}")" "$work/many-$i.pdf"
    same_pages "$work/many-$i.pdf" "$(direct_pdf "$pdf" "$work/many-$i.txt")" || { echo "  job $i"; return 1; }
  done
}

cancel -a "$pdf" 2>/dev/null  # a stopped job of an interrupted run would hold up the waits
run_case typed_by_content_prints_as_the_command_line_does
run_case typed_by_content_in_every_form
run_case typed_by_the_client
run_case a_client_over_ipp
run_case landscape_either_way
run_case other_geometries
run_case pictures_only_from_the_folders
run_case fails_then_the_queue_goes_on bad-number "bad-number.txt:3: '12x' is not a valid integer value"
run_case fails_then_the_queue_goes_on no-bitmap "no-bitmap.txt:6: Bitmap image is not valid: junk.bmp (pictures must be BMP files)"
run_case fails_then_the_queue_goes_on nothing "nothing.txt: nothing to print: the script has no BeginReport" \
  -o document-format=application/vnd.cellprint-script
run_case fails_then_the_queue_goes_on pages "pages.txt: the report has more than 2 pages, the most this print server allows (MaxPages in $filter_conf)"
run_case fails_then_the_queue_goes_on seconds "seconds.txt: the job took longer than 1 seconds, the most this print server allows (MaxSeconds in $filter_conf)"
run_case fails_then_the_queue_goes_on output "output.txt: the PDF grew past 1 MB, the most this print server allows (MaxOutputMegabytes in $filter_conf)"
# A sanitizer build keeps its own books in the address space and caps no memory.
if ldd "$cellprint" | grep -q libasan; then
  echo "     (the memory cap is not tried: a sanitizer build does not enforce it)"
else
  run_case fails_then_the_queue_goes_on memory "memory.txt: the job needs more than 100 MiB of memory, the most this print server allows (MaxMemory in $filter_conf)"
fi
run_case stopped_jobs_are_cleared_alone
run_case twenty_jobs_at_once
summary
