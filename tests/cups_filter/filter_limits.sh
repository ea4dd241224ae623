#!/usr/bin/env bash
# The limits a print server sets on every job through cellprint's filter,
# run directly as CUPS runs it (queue known by the cups-pdf PPD): memory
# (MaxMemory), the PDF's size (MaxOutputMegabytes), lines of text far longer
# than their cells, settings files that are no regular files, and what a
# job leaves in TMPDIR.
#   filter_limits.sh CELLPRINT IMAGE_TOOL
. "$(dirname "$0")/../lib/test_helpers.sh"
cellprint=$(realpath "$1")
image_tool=$(realpath "$2")
work_folder
export CELLPRINT_FILTER_CONF=$work/filter.conf PPD=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd TMPDIR=$work/tmp
export CUPS_SERVER=/nonexistent/cups.sock  # no print server: the PPD describes the page
unset PRINTER
mkdir -p "$work/tmp" "$work/pictures"
invoice=$(realpath "$here/../../examples/invoice.txt")

# filter FILE: runs the filter as job 7 titled report.txt; sets status, err and pdf.
filter() {
  pdf=$work/out.pdf
  timeout 120 "$cellprint" --cups-filter 7 someone report.txt 1 "" "$1" >"$pdf" 2>"$work/err"
  status=$?
  err=$(grep -v '^DEBUG' "$work/err")
}

settings() { printf '%s\n' "$@" >"$CELLPRINT_FILTER_CONF"; }

# The sanitizers keep their own books in the address space, so a sanitizer
# build does not cap the job's memory and says so.
memory_capped() { ! grep -q '^DEBUG: cellprint: MaxMemory is not enforced' "$work/err"; }

picture_script() {  # picture_script FILE PICTURE: one cell stretching the picture
  printf 'BeginReport\nBeginCell\nWidth 100\nHeight 100\nImageStretch %s\nEndCell\nEndReport\n' "$2" >"$1"
}

# One page of cells whose lines are each 400,000 characters long, plain,
# framed to the right and wrapped: the job takes about what a short page
# takes, and its PDF holds only what the cells show.
long_lines_cost_what_shows() {
  local line script=$work/long.txt i
  line=$(printf 'word %.0s' $(seq 1 80000))
  {
    printf 'BeginReport\n'
    for i in $(seq 1 30); do
      printf 'BeginCell\nWidth 60\nHeight 25\nShowFrame\n'
      case $((i % 3)) in
        0) printf 'Text %s\n' "$line" ;;
        1) printf 'Align Right\nFramedText %s\n' "$line" ;;
        2) printf 'Align Wrap\nFramedText %s\n' "$line" ;;
      esac
      [ $((i % 3)) = 0 ] && printf 'NextString\n'
      printf 'EndCell\nFramedText\n'
    done
    printf 'EndReport\n'
  } >"$script"
  settings "MaxMemory 128" "MaxSeconds 60"
  filter "$script"
  expect "status" "$status" 0 || { echo "  $err"; return 1; }
  expect "pages" "$(pages_of "$pdf")" 1 || return 1
  local size
  size=$(stat -c %s "$pdf")
  [ "$size" -lt 200000 ] || { echo "  the PDF has $size bytes"; return 1; }
  # Each kind of cell shows its words: the plain and wrapped lines from the
  # start, the right-aligned one its end.
  local shown
  shown=$(pdftotext "$pdf" - | grep -c 'word word')
  [ "$shown" -ge 30 ] || { echo "  $shown lines of words shown"; return 1; }
}

# A job that needs more memory than MaxMemory ends with a message naming the
# limit, and no PDF; the same job under the default limit prints.
memory_past_the_cap() {
  "$image_tool" bmp "$work/pictures/big.bmp" 4000 4000 3366CC || return 1
  picture_script "$work/big.txt" big.bmp
  settings "PictureFolder $work/pictures" "MaxMemory 100"
  filter "$work/big.txt"
  if ! memory_capped; then
    echo "  (a sanitizer build: the cap is not enforced, so not tried)"
    return 0
  fi
  expect "status" "$status" 1 || return 1
  expect "message" "$err" \
    "ERROR: report.txt: the job needs more than 100 MiB of memory, the most this print server allows (MaxMemory in $CELLPRINT_FILTER_CONF)" || return 1
  [ ! -s "$pdf" ] || { echo "  a PDF was handed on"; return 1; }
  settings "PictureFolder $work/pictures"
  filter "$work/big.txt"
  expect "default limit: status" "$status" 0
}

# A PDF that grows past MaxOutputMegabytes ends the job, whatever page it is on.
pdf_past_the_cap() {
  local size
  "$image_tool" noise "$work/pictures/noise.bmp" 1500 1500 || return 1
  picture_script "$work/noise.txt" noise.bmp
  settings "PictureFolder $work/pictures" "MaxOutputMegabytes 1"
  filter "$work/noise.txt"
  expect "status" "$status" 1 || return 1
  expect "message" "$err" \
    "ERROR: report.txt: the PDF grew past 1 MB, the most this print server allows (MaxOutputMegabytes in $CELLPRINT_FILTER_CONF)" || return 1
  [ ! -s "$pdf" ] || { echo "  a PDF was handed on"; return 1; }
  settings "PictureFolder $work/pictures" "MaxOutputMegabytes 20"
  filter "$work/noise.txt"
  expect "20 MB allowed: status" "$status" 0 || return 1
  size=$(stat -c %s "$pdf")
  [ "$size" -gt 1000000 ] || { echo "  the PDF has only $size bytes: the cap was not tried"; return 1; }
}

# Settings that are no regular file fail the job at once, naming the file: a
# named pipe nobody writes to must not hold every job.
settings_that_are_no_file() {
  local kind
  for kind in fifo folder device; do
    rm -rf "$CELLPRINT_FILTER_CONF"
    case $kind in
      fifo) mkfifo "$CELLPRINT_FILTER_CONF" ;;
      folder) mkdir "$CELLPRINT_FILTER_CONF" ;;
      device) ln -s /dev/zero "$CELLPRINT_FILTER_CONF" ;;
    esac
    filter "$invoice"
    expect "$kind: status" "$status" 1 || return 1
    expect "$kind: message" "$err" "ERROR: $CELLPRINT_FILTER_CONF: cannot be read: it is not a regular file" || return 1
  done
  rm -rf "$CELLPRINT_FILTER_CONF"
}

# Values of the new settings, good and bad.
settings_values() {
  local line message
  while IFS='|' read -r line message; do
    settings "$line"
    filter "$invoice"
    if [ -z "$message" ]; then
      expect "'$line': status" "$status" 0 || { echo "  $err"; return 1; }
    else
      expect "'$line': status" "$status" 1 || return 1
      expect "'$line': message" "$err" "ERROR: $CELLPRINT_FILTER_CONF:1: $message" || return 1
    fi
  done <<'TABLE'
maxmemory 300|
MaxOutputMegabytes 1048576|
MaxMemory 0|MaxMemory takes a number of MiB from 1 to 1048576, not '0'
MaxMemory 1048577|MaxMemory takes a number of MiB from 1 to 1048576, not '1048577'
MaxMemory lots|MaxMemory takes a number of MiB from 1 to 1048576, not 'lots'
MaxOutputMegabytes -5|MaxOutputMegabytes takes a number of megabytes from 1 to 1048576, not '-5'
MaxOutputMegabytes|MaxOutputMegabytes takes a number of megabytes from 1 to 1048576, not ''
TABLE
}

# Without XDG_RUNTIME_DIR a job leaves nothing in TMPDIR, Qt's runtime
# folder included.
nothing_left_behind() {
  rm -rf "$work/tmp" && mkdir "$work/tmp"
  settings
  (unset XDG_RUNTIME_DIR && filter "$invoice" && [ "$status" = 0 ]) || { echo "  the job failed"; return 1; }
  expect "left in TMPDIR" "$(ls -A "$work/tmp")" ""
}

run_case long_lines_cost_what_shows
run_case memory_past_the_cap
run_case pdf_past_the_cap
run_case settings_that_are_no_file
run_case settings_values
run_case nothing_left_behind
summary
