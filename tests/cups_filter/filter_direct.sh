#!/usr/bin/env bash
# cellprint --cups-filter run directly, as CUPS runs a filter, with a queue
# known by its PPD alone (the cups-pdf driver's: A4, no margins, 300 dpi by
# default): its arguments, the script on standard input, the job's options,
# and every kind of settings file, good and bad. No print server is needed.
#   filter_direct.sh CELLPRINT
. "$(dirname "$0")/../lib/test_helpers.sh"
cellprint=$(realpath "$1")
work_folder
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
invoice=$(realpath "$here/../../examples/invoice.txt")
export CELLPRINT_FILTER_CONF=$work/filter.conf PPD=$ppd TMPDIR=$work
unset PRINTER CUPS_SERVER
export CUPS_SERVER=/nonexistent/cups.sock  # no print server: the PPD describes the page

# filter OPTIONS [FILE]: runs the filter as job 7 titled report.txt; sets
# status, err (standard error) and pdf (standard output's file).
filter() {
  local options=$1
  shift
  pdf=$work/out.pdf
  "$cellprint" --cups-filter 7 someone report.txt 1 "$options" "$@" >"$pdf" 2>"$work/err"
  status=$?
  err=$(cat "$work/err")
}

page_size() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Page size: *\([0-9.]* x [0-9.]*\) pts.*/\1/p'; }

# The job's page from its options: paper (by the PPD's names, PWG names, any
# case, the first paper of a list, a custom size the PPD allows),
# resolution and orientation.
options_shape_the_page() {
  local row options size dpi
  while IFS='|' read -r options size dpi; do
    filter "$options" "$invoice"
    expect "'$options': status" "$status" 0 || return 1
    expect "'$options': page size" "$(page_size "$pdf")" "$size" || return 1
    [[ "$err" == *"DEBUG: cellprint: printer "*", $dpi dpi,"* ]] || { echo "  '$options': $err"; return 1; }
  done <<'TABLE'
|595 x 842|300
media=Letter|612 x 792|300
PageSize=AnsiA|612 x 792|300
media=letter|612 x 792|300
PageSize=LETTER|612 x 792|300
media=na_letter_8.5x11in|612 x 792|300
media=a4,tray1|595 x 842|300
media=tray1,a5|420 x 595|300
media=iso_a6_105x148mm|297 x 420|300
PageSize=A5|420 x 595|300
media=iso_a4_210x297mm Resolution=600dpi|595 x 842|600
landscape|842 x 595|300
orientation-requested=4 printer-resolution=150dpi|842 x 595|150
landscape=false|595 x 842|300
TABLE
}

# What the queue does not offer is noted, and its own is used.
options_the_queue_lacks() {
  filter "media=tray-2 Resolution=333dpi" "$invoice"
  expect "status" "$status" 0 || return 1
  [[ "$err" == *"WARNING: media 'tray-2' names no paper size; the queue's paper A4 is used"* ]] || { echo "  $err"; return 1; }
  [[ "$err" == *"WARNING: the queue offers no resolution '333dpi'; its own 300 dpi is used"* ]] || { echo "  $err"; return 1; }
}

# The script on standard input when CUPS names no file; as many pages as
# from the file, and nothing left in TMPDIR.
script_on_standard_input() {
  "$cellprint" --cups-filter 7 someone report.txt 1 "" <"$invoice" >"$work/stdin.pdf" 2>"$work/err"
  expect "status" "$?" 0 || return 1
  expect "pages" "$(pages_of "$work/stdin.pdf")" 3 || return 1
  expect "files left in TMPDIR" "$(find "$work" -name 'cellprint-filter-*' | wc -l)" 0
}

# Each failure: status 1 and one ERROR line that says what and where.
failures_say_why() {
  local setup options message file
  while IFS='|' read -r setup options message; do
    rm -f "$CELLPRINT_FILTER_CONF"
    file=$invoice
    case "$setup" in
      args) "$cellprint" --cups-filter 7 someone >/dev/null 2>"$work/err"; status=$?; err=$(cat "$work/err") ;;
      no-ppd) PPD= filter "$options" "$file" ;;
      bad-ppd) PPD=$work/none.ppd filter "$options" "$file" ;;
      conf:*) printf '%b' "${setup#conf:}" >"$CELLPRINT_FILTER_CONF"; filter "$options" "$file" ;;
      unreadable-conf) mkdir -p "$CELLPRINT_FILTER_CONF.d"; CELLPRINT_FILTER_CONF=$CELLPRINT_FILTER_CONF.d filter "$options" "$file" ;;
      *) filter "$options" "$file" ;;
    esac
    message=${message//CONF/$CELLPRINT_FILTER_CONF}
    expect "$setup: status" "$status" 1 || return 1
    expect "$setup: standard error" "$(grep -v '^DEBUG' <<<"$err")" "ERROR: $message" || return 1
    [ ! -s "$pdf" ] || [ "$setup" = args ] || { echo "  $setup: a PDF was written"; return 1; }
  done <<'TABLE'
args||cellprint --cups-filter is run by CUPS as a filter, with the job's number, user, title, copies, options and file
no-ppd||report.txt: neither the print server nor a PPD file describes the queue '', so the report cannot be laid out for its page
bad-ppd||report.txt: neither the print server nor a PPD file describes the queue '', so the report cannot be laid out for its page
encoding|cellprint-encoding=no-such-code|report.txt: unknown or unusable encoding 'no-such-code' (cellprint-encoding)
conf:# fine\nColour red\n||CONF:2: unknown setting 'Colour' (known: PictureFolder, MaxPages, MaxSeconds, MaxMemory, MaxOutputMegabytes)
conf:MaxPages 0\n||CONF:1: MaxPages takes a number of pages from 1, not '0'
conf:MaxSeconds lots\n||CONF:1: MaxSeconds takes a number of seconds from 1, not 'lots'
conf:PictureFolder pictures\n||CONF:1: PictureFolder takes a folder's absolute path, not 'pictures'
unreadable-conf||CONF.d: cannot be read: it is not a regular file
TABLE
}

# Settings spelt any way, with comments and blanks, and a file that is not
# there at all (the defaults: no picture folder).
settings_that_are_good() {
  printf '  # comment\n\nmaxpages 3   # the invoice has three\nMAXSECONDS 60\n' >"$CELLPRINT_FILTER_CONF"
  filter "" "$invoice"
  expect "three pages allowed: status" "$status" 0 || return 1
  printf 'MaxPages 2\n' >"$CELLPRINT_FILTER_CONF"
  filter "" "$invoice"
  expect "two pages allowed: status" "$status" 1 || return 1
  rm -f "$CELLPRINT_FILTER_CONF"
  filter "" "$invoice"
  expect "no settings file: status" "$status" 0 || return 1
  [[ "$err" == *"INFO: report.txt: 3 pages laid out for PPD $ppd"* ]] || { echo "  $err"; return 1; }
  [[ "$err" == *"WARNING: report.txt:19: Не найден графический файл examples/logo.bmp: the print server lets scripts print no pictures"* ]] ||
    { echo "  $err"; return 1; }
}

run_case options_shape_the_page
run_case options_the_queue_lacks
run_case script_on_standard_input
run_case failures_say_why
run_case settings_that_are_good
summary
