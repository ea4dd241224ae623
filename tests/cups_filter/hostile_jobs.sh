#!/usr/bin/env bash
# The command line's table of hostile script lines, each sent as a print job
# through the test print server's cellprint filter, with the case's folder
# and the BMP suite as the server's picture folders: every job ends, a line
# that fails the command line's print fails its job with the same message,
# and the server answers all along. Lines that stand for whole scripts made
# by the table's runner ("made NAME") or for many files (*) are left to it.
#   hostile_jobs.sh TABLE BMP_SUITE_DIR
# Needs the test print server of cups_env.sh (CUPS_SERVER) started with
# CELLPRINT_PROGRAM.
. "$(dirname "$0")/../lib/test_helpers.sh"
table=$1 source_suite=$(realpath "$2")
use_test_print_server
. "$here/filter_lib.sh"
. "$here/../lib/case_table.sh"
. "$here/../hostile/case_files.sh"
queue=cellprint-pdf
cases=$filter_dir/hostile
rm -rf "$cases"
mkdir -p "$cases"
at_exit filter_settings
at_exit remove_folder "$cases"
# The BMP suite where the filter's user reads it, named as the table names it.
BMP=$cases/bmpsuite
cp -r "$source_suite" "$BMP"
chmod -R a+rX "$cases"
cancel -a "$queue" 2>/dev/null

# check_job NUMBER LINE OUTPUT EXIT STDERR
check_job() {
  local number=$1 line=$2 output=$3 exit=$4 want=$5
  local dir=$cases/case.$number
  mkdir -p "$dir"
  (cd "$dir" && make_fixtures && write_cell_script case.txt "$line")
  chmod a+rx "$dir"
  filter_settings "PictureFolder $dir" "PictureFolder $BMP"
  # The table's files are A4 at 600 dpi (pdf, png600): the job asks the queue
  # for the same.
  local options=(-o Resolution=600dpi)
  [[ "$output" == *"--encoding UTF-8"* ]] && options+=(-o cellprint-encoding=UTF-8)
  local job state message
  job=$(submit -d "$queue" "${options[@]}" "$dir/case.txt") || return 1
  state=$(wait_for_job "$job" "$queue") || { echo "  the job did not end: $state"; clear_job "$job"; return 1; }
  message=$(job_field "$job" "$queue" job-printer-state-message)
  clear_job "$job"
  # A picture named by its path outside the server's picture folders is not
  # opened at all: the job prints without it, and its log says why.
  if [[ "$line" =~ ^Image(Draw|Stretch)\ (/[^ ]*) && "${BASH_REMATCH[2]}" != "$BMP"/* ]]; then
    expect "job state" "$state" completed || return 1
    job_log "$job" | grep -qF "case.txt:8: Не найден графический файл ${BASH_REMATCH[2]}: not found in the print server" ||
      { echo "  the log says '$(job_log "$job")'"; return 1; }
    return 0
  fi
  # A picture in the folders that the filter cannot open is not found there,
  # in the same words as any other name: the job prints without it.
  if [[ "$want" =~ ^case\.txt:[0-9]+:\ Cannot\ open\ file\ ([^:]*): ]]; then
    expect "job state" "$state" completed || return 1
    job_log "$job" | grep -qF "case.txt:8: Не найден графический файл ${BASH_REMATCH[1]}: not found in the print server" ||
      { echo "  the log says '$(job_log "$job")'"; return 1; }
    return 0
  fi
  # At 96 dpi (png) the table's sizes give other pages and failures than at
  # the queue's 600: only the job's end is asked of them.
  if [[ "$output" == *"--dpi 96"* ]]; then
    [ "$state" = completed ] || [ "$state" = processing-stopped ] || { echo "  job state '$state'"; return 1; }
    return 0
  fi
  case "$exit" in
    0) expect "job state" "$state" completed ;;
    "0 or 1") [ "$state" = completed ] || [ "$state" = processing-stopped ] ||
      { echo "  job state '$state'"; return 1; } ;;
    *)
      expect "job state" "$state" processing-stopped || return 1
      expect "job message" "$message" "$want"
      ;;
  esac
}

number=0 skipped=0
while IFS= read -r row || [ -n "$row" ]; do
  case "$row" in \#* | "") continue ;; esac
  split_row "$row"
  if [[ "$row_setup" != "cell "* || "$row_setup" == *'*'* ]]; then
    skipped=$((skipped + 1))
    continue
  fi
  number=$((number + 1))
  line=$(expand_names "${row_setup#cell }")
  verdict "$(case_label "$row_setup" "$row_args")" check_job "$number" "$line" "$row_args" "$row_exit" "$row_err"
done <"$table"

verdict "the server answers on its socket and over IPP" \
  eval 'cupsd_answers "$CUPS_SERVER" && cupsd_answers "127.0.0.1:$print_server_port"'
echo "($skipped lines that stand for whole scripts or many files are left to the command line's table)"
summary
