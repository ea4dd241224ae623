#!/usr/bin/env bash
# The unattended run from the command line: the four short options read in
# order (values examined in their own turn, the landscape box's nested page
# count), then the print to a file target, the deletion and the exit status.
#   unattended.sh CELLPRINT
set -u
cellprint=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/test_helpers.sh"
scripts=$here/scripts
state() { [ -e "$1" ] && echo kept || echo deleted; }

# Each case runs in a fresh copy of the scripts folder; $status and $err hold
# the exit status and standard error of the run.
run() {
  "$cellprint" "$@" 2>err.txt
  status=$?
  err=$(cat err.txt)
}

in_scripts_copy() {  # in_scripts_copy FUNCTION: runs it in a subshell, in a copy of the scripts folder
  local work status
  work=$(mktemp -d)
  cp -r "$scripts"/. "$work"
  (cd "$work" && "$1")
  status=$?
  rm -rf "$work"
  return "$status"
}

print_and_delete() {
  run -f forty-rows.txt -p -d --pdf out.pdf
  expect status "$status" 0 && expect script "$(state forty-rows.txt)" deleted && expect pages "$(pages_of out.pdf)" 3
}

# --verbose says, before printing, what the pages are laid out for, in the
# orientation the short options left.
verbose_print() {
  run -f forty-rows.txt -o L -p --verbose --pdf out.pdf
  expect status "$status" 0 &&
    expect "standard error" "$err" \
      "cellprint: PDF file out.pdf, A4, landscape, 600 dpi, printable area 7016 x 4958 pixels from 0,0" &&
    expect pages "$(pages_of out.pdf)" 4
}

flags_before_the_file() {
  run -p -d -f forty-rows.txt --pdf out.pdf
  expect status "$status" 0 && expect script "$(state forty-rows.txt)" deleted && expect pages "$(pages_of out.pdf)" 3
}

the_last_file_wins() {
  run -f missing.txt -f forty-rows.txt -p --pdf out.pdf
  expect status "$status" 0 && expect pages "$(pages_of out.pdf)" 3
}

file_option_last_clears_the_name() {
  run --pdf out.pdf -f forty-rows.txt -p -d -f
  expect "status (no window to open)" "$status" 2 && expect script "$(state forty-rows.txt)" kept &&
    expect "no output" "$(state out.pdf)" deleted
}

a_value_is_also_an_option() {
  cp forty-rows.txt ./-p  # "-f -p" names the file "-p" and asks for printing
  run -f -p --pdf out.pdf
  expect status "$status" 0 && expect pages "$(pages_of out.pdf)" 3
}

landscape_before_the_file_counts_nothing_yet() {
  run -o L -f forty-rows.txt -p --pdf out.pdf
  expect status "$status" 0 && expect message "$err" "cellprint: Пока не задан файл" && expect pages "$(pages_of out.pdf)" 4 &&
    expect paper "$(pdfinfo out.pdf | grep -c '842 x 595')" 1
}

landscape_after_the_file_counts_it_first() {
  # The missing picture is reported by the box's count, then by the print.
  run -f missing-picture.txt -o l -p --pdf out.pdf
  expect status "$status" 0 &&
    expect messages "$(grep -c 'missing-picture.txt:4: Не найден графический файл missing.bmp' <<<"$err")" 2
}

portrait_alone_runs_no_count() {
  run -o P -f forty-rows.txt -p --pdf out.pdf
  expect status "$status" 0 && expect messages "$err" "" && expect pages "$(pages_of out.pdf)" 3
}

landscape_then_portrait() {
  run -o L -o P -f forty-rows.txt -p --pdf out.pdf
  expect status "$status" 0 && expect messages "$err" $'cellprint: Пока не задан файл\ncellprint: Пока не задан файл' &&
    expect pages "$(pages_of out.pdf)" 3
}

other_words_are_ignored() {
  run -f forty-rows.txt word -P -x -O L -p --pdf out.pdf
  expect status "$status" 0 && expect pages "$(pages_of out.pdf)" 3
}

a_failed_count_ends_the_run_before_printing() {
  run -f bad-number.txt -o L -p -d --pdf out.pdf
  expect status "$status" 1 && expect message "$err" "bad-number.txt:5: '1x' is not a valid integer value" &&
    expect script "$(state bad-number.txt)" kept && expect "no output" "$(state out.pdf)" deleted
}

a_failed_print_keeps_the_script_and_leaves_no_file() {
  run -f bad-number.txt -p -d --pdf out.pdf
  expect status "$status" 1 && expect script "$(state bad-number.txt)" kept &&
    expect "no half-made PDF" "$(state out.pdf)" deleted
}

# A print that sends no page is no success: it says why and keeps the script.
a_script_without_report_prints_nothing_and_is_kept() {
  printf 'Width 20\nEndCell\n' >no-report.txt
  run -f no-report.txt -p -d --pdf out.pdf
  expect status "$status" 1 && expect script "$(state no-report.txt)" kept && expect "no output" "$(state out.pdf)" deleted &&
    expect messages "$err" "no-report.txt: nothing to print: the script has no BeginReport"
}

one_page_alone() {
  run -f forty-rows.txt -p --page 2 --png page-%d.png
  expect status "$status" 0 && expect "pages written" "$(ls page-*.png | wc -l)" 1
}

a_page_the_report_lacks_prints_nothing() {
  run -f forty-rows.txt -p -d --page 9 --png page-%d.png
  expect status "$status" 1 && expect "pages written" "$(ls page-*.png 2>/dev/null | wc -l)" 0 &&
    expect script "$(state forty-rows.txt)" kept && expect messages "$err" "forty-rows.txt: the report has no page 9"
}

a_pdf_that_cannot_be_written() {
  run -f forty-rows.txt -p -d --pdf no-such-folder/out.pdf
  expect status "$status" 1 && expect script "$(state forty-rows.txt)" kept &&
    expect "message names the file" "$(grep -c 'no-such-folder/out.pdf' <<<"$err")" 1
}

a_pdf_on_a_full_device() {
  run -f forty-rows.txt -p -d --pdf /dev/full
  expect status "$status" 1 && expect script "$(state forty-rows.txt)" kept && expect device "$(state /dev/full)" kept
}

# --count --json and --check --json stopped by SIGTERM while they read a
# script that comes slowly (a FIFO): the object still comes, naming the stop,
# and the status says the signal.
json_runs_stopped_by_sigterm() {
  local run
  for run in count check; do
    rm -f slow.txt
    mkfifo slow.txt
    {
      printf 'BeginReport\n'
      for _ in $(seq 1 100); do printf 'BeginCell\nHeight 20\nNextString\nEndCell\n'; sleep 0.1; done
    } >slow.txt &
    local writer=$!
    "$cellprint" "--$run" --json -f slow.txt --pdf out.pdf >out.txt 2>err.txt &
    local pid=$!
    sleep 1
    kill -TERM "$pid"
    wait "$pid"
    status=$?
    kill "$writer" 2>/dev/null
    wait "$writer" 2>/dev/null
    expect "$run: status" "$status" 143 &&
      expect "$run: messages" "$(cat err.txt)" "slow.txt: the $run was stopped by SIGTERM" &&
      expect "$run: json" "$(tr -s ' \n' ' ' <out.txt)" \
        "{ \"error\": { \"message\": \"the $run was stopped by SIGTERM\" }, \"file\": \"slow.txt\" } " || return 1
  done
}

for name in print_and_delete verbose_print flags_before_the_file the_last_file_wins file_option_last_clears_the_name \
  a_value_is_also_an_option landscape_before_the_file_counts_nothing_yet landscape_after_the_file_counts_it_first \
  portrait_alone_runs_no_count landscape_then_portrait other_words_are_ignored \
  a_failed_count_ends_the_run_before_printing a_failed_print_keeps_the_script_and_leaves_no_file \
  a_script_without_report_prints_nothing_and_is_kept one_page_alone a_page_the_report_lacks_prints_nothing \
  a_pdf_that_cannot_be_written a_pdf_on_a_full_device json_runs_stopped_by_sigterm; do
  verdict "$name" in_scripts_copy "$name"
done
summary
