#!/usr/bin/env bash
# The paper a job asks for through the print server, by any name the queue
# gives it: the PPD's own names (cups-pdf's PPD has both AnsiA and Letter),
# PWG names, any case, a media list. CUPS hands the filter the PPD's name
# in PageSize where it maps the client's media ("-o media=Letter" arrives as
# "media=Letter ... PageSize=AnsiA"), and lower-case names as given. The
# sheet that comes out is the paper laid out for: its page size is that
# paper's, a cell at the top sits at the top and the last row that fits
# sits at the bottom, and the job has the pages --count and --check give
# for that paper.
#   job_paper.sh CELLPRINT
# Needs the test print server of cups_env.sh (CUPS_SERVER) started with
# CELLPRINT_PROGRAM, so that it carries the filter.
. "$(dirname "$0")/../lib/test_helpers.sh"
cellprint=$(realpath "$1")
use_test_print_server
. "$here/filter_lib.sh"
work_folder
at_exit filter_settings
queue=cellprint-pdf

# rows_script FILE ROWS: cells 10 mm high, one a row, "TOP" first and
# "LAST" in the last row; then a row "OVER" on the next page.
rows_script() {
  local i
  {
    printf 'BeginReport\nBeginCell\nWidth 60\nHeight 10\nText TOP\nNextString\nEndCell\n'
    for ((i = 2; i < $2; i++)); do printf 'BeginCell\nWidth 60\nHeight 10\nText row%d\nNextString\nEndCell\n' "$i"; done
    printf 'BeginCell\nWidth 60\nHeight 10\nText LAST\nNextString\nEndCell\n'
    printf 'BeginCell\nWidth 60\nHeight 10\nText OVER\nNextString\nEndCell\nEndReport\n'
  } >"$1"
}

# words PDF PAGE: "yMin yMax" of each word on the page, in points from the
# top, in the order drawn. (cups-pdf's PDFs carry no text pdftotext can
# read back, but their words keep their places.)
words() {
  pdftotext -f "$2" -l "$2" -bbox "$1" - 2>/dev/null |
    awk -F'"' '/<word / { printf "%d %d\n", $4, $8 }'
}

page_size() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Page size: *\([0-9.]* x [0-9.]*\) pts.*/\1/p'; }

# Letter (279.4 mm) takes 27 rows of 10 mm, A4 (297 mm) 29, A5 (210 mm) 21:
# LAST ends the first page, OVER begins the second. The PPD's A5 is 421
# points wide. It has no A6 nor 100 x 150 mm, but takes custom sizes
# (CustomPageSize): the sheet is the size asked for, and so is the layout.
#   OPTIONS | PAGE SIZE | ROWS | --paper for the count
paper_cases=(
  "-o media=Letter|612 x 792|27|Letter"
  "-o media=letter|612 x 792|27|letter"
  "-o media=na_letter_8.5x11in|612 x 792|27|na_letter_8.5x11in"
  "-o PageSize=AnsiA|612 x 792|27|AnsiA"
  "-o PageSize=letter|612 x 792|27|Letter"
  "-o media=a4,tray1|595 x 842|29|A4"
  "-o media=A5|421 x 595|21|a5"
  "-o media=iso_a5_148x210mm|421 x 595|21|A5"
  "-o media=iso_a6_105x148mm|297 x 419|14|A6"
  "-o media=custom_100x150mm_100x150mm|283 x 425|15|100x150mm"
)

# Each row: the job completes on that sheet, the top cell at the top and the
# last row at the bottom of page 1, with the pages the count gives.
paper_by_any_name() {
  local row options size rows paper script job out count top last
  for row in "${paper_cases[@]}"; do
    IFS='|' read -r options size rows paper <<<"$row"
    script=$work/rows-$rows.txt
    rows_script "$script" "$rows"
    # shellcheck disable=SC2086  # the options are words
    job=$(submit -d "$queue" $options "$script") || return 1
    expect "$options: job state" "$(wait_for_job "$job" "$queue")" completed || { job_log "$job" | tail -n 5; return 1; }
    out=$(job_pdf "$job") || { echo "  $options: no PDF of job $job"; return 1; }
    expect "$options: page size" "$(page_size "$out")" "$size" || return 1
    count=$("$cellprint" --count -f "$script" --printer "$queue" --paper "$paper" 2>&1)
    expect "$options: pages against --count --paper $paper" "$(pages_of "$out")" "$count" || return 1
    expect "$options: pages" "$count" 2 || return 1
    expect "$options: --check --paper $paper" "$("$cellprint" --check -f "$script" --printer "$queue" --paper "$paper" | tail -n 1)" \
      "2 pages, 0 errors, 0 warnings" || return 1
    # One word a row: TOP first, LAST at the end of page 1, OVER on page 2.
    words "$out" 1 >"$work/words"
    expect "$options: rows on page 1" "$(wc -l <"$work/words")" "$rows" || return 1
    read -r over _ < <(words "$out" 2)
    check "$options: OVER at the top of page 2 (from ${over:-nowhere})" [ -n "$over" ] && [ "$over" -lt 10 ] || return 1
    read -r top _ < <(head -n 1 "$work/words")
    read -r _ last < <(tail -n 1 "$work/words")
    local height=${size##* x }
    check "$options: TOP at the top of the sheet (from $top pt)" [ "$top" -gt -5 ] && [ "$top" -lt 10 ] || return 1
    # The last row ends 10 mm (28 pt) or less above the sheet's foot.
    check "$options: LAST at the foot of the sheet (to $last of $height pt)" \
      [ "$last" -le "$height" ] && [ "$last" -gt $((height - 57)) ] || return 1
    ! job_log "$job" | grep -i 'paper' || { echo "  $options: the paper was not taken"; return 1; }
  done
}

# A paper the queue does not offer (the PCL queue takes no custom sizes), or
# a name of none, leaves the queue's own (A4), noted in the job's log.
papers_not_offered() {
  local queue options message job
  rows_script "$work/rows.txt" 29
  while IFS='|' read -r queue options message; do
    # shellcheck disable=SC2086
    job=$(submit -d "$queue" $options "$work/rows.txt") || return 1
    expect "$options: job state" "$(wait_for_job "$job" "$queue")" completed || return 1
    job_log "$job" | sed "s/\\\\'/'/g" | grep -qF "$message" ||
      { echo "  $options: no '$message' in $(job_log "$job" | grep -i paper)"; return 1; }
  done <<'TABLE'
cellprint-pdf|-o media=tray-2|media 'tray-2' names no paper size; the queue's paper A4 is used
cellprint-pcl|-o media=iso_a6_105x148mm|the queue offers no paper 'iso_a6_105x148mm'; its paper A4 is used
TABLE
}

filter_settings
run_case paper_by_any_name
run_case papers_not_offered
summary
