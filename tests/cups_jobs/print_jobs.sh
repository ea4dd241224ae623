#!/usr/bin/env bash
# Real print jobs through CUPS and its cups-pdf queue, read back with poppler.
#   print_jobs.sh CELLPRINT IMAGE_TOOL
# Needs the test print server of cups_env.sh running (CUPS_SERVER); stops and
# restarts that server, by its process id, on the way to test the runs that
# find no print server.
. "$(dirname "$0")/../lib/test_helpers.sh"
cellprint=$1 image_tool=$2
use_test_print_server
queue=cellprint-pdf
work_folder

# One framed row 280 mm wide and 20 mm high, then a 200 mm cell: landscape
# paper (210 mm high) needs two pages, portrait one.
write_landscape_script() {
  printf 'BeginReport\r\nBeginCell\r\nWidth 280\r\nHeight 20\r\nShowFrame\r\nFramedText \xd8\xe8\xf0\xee\xea\xe0\xff \xf1\xf2\xf0\xee\xea\xe0\r\nNextString\r\nEndCell\r\n' >"$1"
  printf 'BeginCell\r\nWidth 280\r\nHeight 200\r\nShowFrame\r\nEndCell\r\nEndReport\r\n' >>"$1"
}

# The first page of a landscape job arrives turned on the sheet: the long
# 280 mm row runs down the page, so the drawing is much taller than wide.
first_page_is_landscape() {
  pdftoppm -r 20 -f 1 -l 1 -png "$1" "$work/first" 2>/dev/null || return 1
  local box
  read -r -a box < <("$image_tool" bbox "$work/first-1.png")
  local width=$((box[2] - box[0] + 1)) height=$((box[3] - box[1] + 1))
  [ "$height" -gt $((width * 4)) ]
}

print_through() {  # print_through ENVIRONMENT...: a landscape job with -d, as a calling program sends it
  local script="$work/report $RANDOM.txt" marker="$work/marker"
  write_landscape_script "$script"
  local count
  count=$("$cellprint" --count -o L -f "$script" 2>/dev/null)
  new_marker "$marker"
  env "$@" "$cellprint" -f "$script" -o L -p -d
  local status=$?
  check "exit status 0 (was $status)" [ "$status" -eq 0 ] || return 1
  check "the script is deleted after it printed" [ ! -e "$script" ] || return 1
  local pdf
  pdf=$(wait_for_output "$marker") || { echo "  no PDF arrived in $outdir"; return 1; }
  check "the count for landscape is 2 (was $count)" [ "$count" = 2 ] || return 1
  check "the PDF has the counted pages (has $(pages_of "$pdf"))" [ "$(pages_of "$pdf")" = "$count" ] || return 1
  check "the first page is printed landscape" first_page_is_landscape "$pdf"
}

default_queue_over_the_local_socket() { print_through; }
default_queue_over_ipp_tcp() { print_through CUPS_SERVER="127.0.0.1:$print_server_port"; }

no_print_server_goes_to_the_pdf_beside_the_script() {
  local script="$work/fallback.txt"
  write_landscape_script "$script"
  rm -f "$work/fallback.pdf"
  "$cellprint" -f "$script" -o L -p -d 2>"$work/stderr"
  local status=$?
  check "exit status 3 (was $status)" [ "$status" -eq 3 ] || return 1
  check "the script is kept" [ -e "$script" ] || return 1
  check "standard error names the PDF" grep -q "fallback.pdf" "$work/stderr" || return 1
  check "the PDF has two pages" [ "$(pages_of "$work/fallback.pdf")" = 2 ] || return 1
  check "the PDF is A4 landscape" grep -q '842 x 595' <(pdfinfo "$work/fallback.pdf")
}

named_printer_without_print_server_is_an_error() {
  local script="$work/named.txt"
  write_landscape_script "$script"
  "$cellprint" -f "$script" -o L -p -d --printer "$queue" 2>"$work/stderr"
  local status=$?
  check "exit status 1 or 2 (was $status)" [ "$status" -eq 1 -o "$status" -eq 2 ] || return 1
  check "the script is kept" [ -e "$script" ] || return 1
  check "nothing went to a fallback PDF" [ ! -e "$work/named.pdf" ]
}

run_case default_queue_over_the_local_socket
run_case default_queue_over_ipp_tcp
stop_test_print_server
if cupsd_answers "$CUPS_SERVER"; then
  fail "the test print server would not stop"
else
  run_case no_print_server_goes_to_the_pdf_beside_the_script
  run_case named_printer_without_print_server_is_an_error
fi
# Back as the other tests found it; the fixture's stop step ends it.
start_test_print_server || fail "the test print server would not start again"
summary
