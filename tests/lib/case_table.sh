# shellcheck shell=bash
# Tables of command-line cases, and their runner. Sourced after
# test_helpers.sh; run_table TABLE runs each case of the table in a folder of
# its own under $work and counts it passed or failed.
#
# A table has one case a line; lines that begin with "#" are comments. Its
# columns, separated by "|" and trimmed of blanks:
#
#   label | setup | arguments | exit | standard error | standard output | checks
#
# label      the case's name; when empty, the setup's text and the arguments.
# setup      what the case's folder gets before the run: FUNCTION TEXT calls
#            a function of the table's user, or "shell" (TEXT run by the
#            shell), with TEXT as one argument. A TEXT that names files with
#            "*" from its first absolute path on makes one case a file, but
#            for files that a row of their own names.
# arguments  cellprint's arguments, split by the shell.
# exit       the exit status; "0 or 1" lets either pass, and "0, print 1"
#            (counts and prints) asks 0 of the count and 1 of the print; on
#            0 either way standard error must then be empty.
# standard error, standard output
#            the whole text ("\n" a line break), empty for none; "*" for any,
#            TEXT... for one that begins with TEXT, ~REGEX for one line
#            that the extended regular expression matches whole.
# checks     after the run, separated by ";":
#              kept FILE / gone FILE    FILE is there (a link too) / is not
#              pages PDF N              the PDF has N pages
#              files GLOB N             N files match GLOB
#              said N TEXT              N lines of standard error hold TEXT
#              pdfinfo PDF TEXT         one line of pdfinfo's holds TEXT
#              link FILE / device FILE  FILE is still a link / a device
#              reads TEXT / lacks TEXT  the text of out.pdf has TEXT / has not
#              mem MB / mem +MB         the run's peak memory is at most MB,
#                                       or MB over the same run of a small script
#
# "$NAME" (capitals) in the setup, the arguments and the expected texts
# stands for the shell variable NAME where it is set: by the table's user,
# or by the setup for the case alone.
#
# Settings, set before run_table:
#   table_files=DIR        each case's folder starts as a copy of DIR
#   table_small_setup=SETUP
#                          the small script that "mem +MB" is measured against
#   table_count_and_print=1
#                          each case runs twice on the setup's case.txt: as
#                          "--count -f case.txt ARGS" and as the unattended
#                          print "-f case.txt -p -d ARGS". The standard
#                          output is the count's ("none": 1, and no page
#                          printed); a print that succeeds writes that many
#                          pages and deletes the script (unless "kept
#                          case.txt"), one that fails keeps it and leaves no
#                          page. Peak memory is at most 100 MB unless "mem".
#   table_as_caller=1      as root, cellprint runs without the capabilities
#                          that override file modes, so an unreadable file
#                          is unreadable
#   table_only=LABEL       runs that case alone
#   CASE_MEMORY_BOUNDS=0   (environment) peak memory is measured and shown,
#                          not bounded (sanitizer builds, whose shadow memory
#                          dwarfs what is measured)

# shellcheck disable=SC2154  # status, out, err, peak_kb and work are test_helpers.sh's
table_files="" table_small_setup="" table_count_and_print=0 table_as_caller=0 table_only=""

shell() { eval "$1"; }  # the setup "shell TEXT"

# split_row ROW: sets row_label, row_setup, row_args, row_exit, row_err,
# row_out and row_checks from the columns of ROW.
split_row() {
  local -a columns
  IFS='|' read -r -a columns <<<"$1|||||||"
  row_label=$(trim "${columns[0]}") row_setup=$(trim "${columns[1]}") row_args=$(trim "${columns[2]}")
  row_exit=$(trim "${columns[3]}") row_err=$(trim "${columns[4]}") row_out=$(trim "${columns[5]}")
  row_checks=$(trim "${columns[6]}")
}

# expand_names TEXT: TEXT with each "$NAME" that is set replaced by its value.
expand_names() {
  local text=$1 done="" name
  while [[ "$text" =~ ^([^$]*)\$([A-Z][A-Z_]*)(.*)$ ]]; do
    name=${BASH_REMATCH[2]}
    if [ -n "${!name+set}" ]; then
      done+=${BASH_REMATCH[1]}${!name}
    else
      done+=${BASH_REMATCH[1]}\$$name
    fi
    text=${BASH_REMATCH[3]}
  done
  printf '%s\n' "$done$text"
}

# text_matches ACTUAL EXPECTED: as an expected text of the table says.
text_matches() {
  local actual=$1 want=${2//\\n/$'\n'}
  case "$want" in
    "*") return 0 ;;
    "~"*) [ "$(wc -l <<<"$actual")" = 1 ] && [[ "$actual" =~ ^${want#\~}$ ]] ;;
    *...) [[ "$actual" == "${want%...}"* ]] ;;
    *) [ "$actual" = "$want" ] ;;
  esac
}

problems=""
problem() { problems+=" $*;"; }

# exit_allowed STATUS RUN: the status is one the case allows of RUN (count,
# print or run).
exit_allowed() {
  case "$case_exit" in
    "0, print 1") [ "$1" = "$([ "$2" = count ] && echo 0 || echo 1)" ] ;;
    "0 or 1") [ "$1" = 0 ] || [ "$1" = 1 ] ;;
    *) [ "$1" = "$case_exit" ] ;;
  esac
}

# check_answer RUN: the exit status and standard error of the run just made.
check_answer() {
  exit_allowed "$status" "$1" || problem "$1 exit $status, expected $case_exit"
  local want
  want=$(expand_names "$case_err")
  if [ "$status" = 0 ] && [[ "$case_exit" == *,* || "$case_exit" == *" or "* ]]; then
    [ -z "$err" ] || problem "$1 stderr '$err', expected none"
  else
    text_matches "$err" "$want" || problem "$1 stderr '$err', expected '$want'"
  fi
}

# The peak memory of a small script's count and print, for "mem +MB".
declare -A small_peak=()
measure_small_script() {
  [ -n "${small_peak[count]:-}" ] && return
  local dir
  dir=$(mktemp -d "$work/small.XXXXXX")
  (cd "$dir" && make_case "$table_small_setup" >/dev/null)
  small_peak[count]=$(cd "$dir" && run --count -f case.txt --pdf out.pdf && echo "$peak_kb")
  small_peak[print]=$(cd "$dir" && run -f case.txt -p --pdf out.pdf && echo "$peak_kb")
  remove_folder "$dir"
  echo "small script: count $((small_peak[count] / 1024)) MB, print $((small_peak[print] / 1024)) MB"
}

# check_memory RUN: the peak of the run just made within the case's bound.
check_memory() {
  peak_of[$1]=$peak_kb
  [ -n "$case_memory" ] && [ "${CASE_MEMORY_BOUNDS:-1}" != 0 ] || return 0
  local limit=$case_memory
  [[ "$limit" == +* ]] && limit=$((small_peak[$1] / 1024 + ${limit#+}))
  [ $((peak_kb / 1024)) -le "$limit" ] || problem "$1 peak memory $((peak_kb / 1024)) MB, bound $limit MB"
}

printed_pages() {
  if [ -e out.pdf ]; then pages_of out.pdf; else find . -maxdepth 1 -name 'page-*.png' | wc -l; fi
}

# check_one WORD ARGS: one check of the checks column.
check_one() {
  local word=$1 rest=$2 first=${2%% *} last=${2##* }
  local middle=${rest#"$first"}
  middle=${middle% "$last"}
  middle=$(trim "$middle")
  case "$word" in
    kept) [ -e "$rest" ] || [ -L "$rest" ] || problem "$rest is gone" ;;
    gone) if [ -e "$rest" ] || [ -L "$rest" ]; then problem "$rest is there"; fi ;;
    pages) [ "$(pages_of "$first")" = "$last" ] || problem "$first has '$(pages_of "$first")' pages, expected $last" ;;
    files)
      local found
      found=$(compgen -G "$first" | wc -l)
      [ "$found" = "$last" ] || problem "$found files $first, expected $last"
      ;;
    said)
      local lines rest_text=${rest#"$first" }
      lines=$(grep -c -F -- "$rest_text" <<<"$err")
      [ "$lines" = "$first" ] || problem "$lines lines of stderr say '$rest_text', expected $first"
      ;;
    pdfinfo)
      local rest_text=${rest#"$first" }
      [ "$(pdfinfo "$first" 2>/dev/null | grep -c -F -- "$rest_text")" = 1 ] || problem "pdfinfo $first says no '$rest_text'"
      ;;
    link) [ -L "$rest" ] || problem "$rest is no longer a link" ;;
    device) [ -c "$rest" ] || problem "$rest is no longer a device" ;;
    reads) [[ "$(pdftotext out.pdf - 2>/dev/null)" == *"$rest"* ]] || problem "the PDF does not read '$rest'" ;;
    lacks) [[ "$(pdftotext out.pdf - 2>/dev/null)" != *"$rest"* ]] || problem "the PDF reads '$rest'" ;;
    mem) ;;  # bounds each run as it ends
    *) problem "unknown check '$word'" ;;
  esac
}

check_all() {
  local check
  local -a checks
  IFS=';' read -r -a checks <<<"$case_checks"
  for check in "${checks[@]}"; do
    check=$(trim "$check")
    [ -n "$check" ] || continue
    check_one "${check%% *}" "$(expand_names "$(trim "${check#"${check%% *}"}")")"
  done
}

# make_case SETUP: the setup in the current folder.
make_case() {
  [ -n "$1" ] || return 0
  local function=${1%% *}
  "$function" "$(expand_names "$(trim "${1#"$function"}")")" || { problem "the setup '$1' failed"; return 1; }
}

# A run of the case's arguments, as the table has it.
run_args() {  # run_args [ARGS...]: $case_args after ARGS
  local -a args
  eval "args=($(expand_names "$case_args"))"
  run "$@" "${args[@]}"
}

run_once() {
  make_case "$case_setup" || return
  run_args
  check_answer run
  check_memory run
  local want
  want=$(expand_names "$case_out")
  text_matches "$out" "$want" || problem "stdout '$out', expected '$want'"
  check_all
}

run_count_and_print() {
  [ -n "$case_memory" ] || case_memory=100
  make_case "$case_setup" || return
  run_args --count -f case.txt
  local counted=$out count_status=$status
  rm -f out.txt err.txt
  check_answer count
  check_memory count
  { [ -e case.txt ] || [ -L case.txt ]; } || make_case "$case_setup" || return
  run_args -f case.txt -p -d
  rm -f out.txt err.txt
  check_answer print
  check_memory print
  local script=gone
  { [ -e case.txt ] || [ -L case.txt ]; } && script=kept
  if [ "$status" = 0 ]; then
    local want_script=gone
    [[ ";$case_checks;" == *";kept case.txt;"* || ";$case_checks;" == *"; kept case.txt;"* ]] && want_script=kept
    [ "$script" = "$want_script" ] || problem "script $script after the print, expected $want_script"
    local printed
    printed=$(printed_pages)
    if [ "$case_out" = none ]; then
      [ "$counted" = 1 ] || problem "count '$counted', expected 1"
      [ "$printed" = 0 ] || problem "$printed pages printed, expected none"
    else
      [ "$printed" = "$counted" ] || problem "$printed pages printed, the count said '$counted'"
      text_matches "$printed" "$case_out" || problem "$printed pages printed, expected $case_out"
    fi
    check_all
  else
    [ "$script" = kept ] || problem "the failed print deleted the script"
    [ "$count_status" != 0 ] && [ -n "$counted" ] && problem "a failed count printed '$counted'"
    [ "$(printed_pages)" = 0 ] || problem "the failed print left pages behind"
  fi
  figures=", pages ${counted:--} (count $((peak_of[count] / 1024)) MB, print $((peak_of[print] / 1024)) MB)"
}

# run_case_row LABEL SETUP ARGS EXIT ERR OUT CHECKS: one case, in a subshell
# in a new folder under $work.
run_case_row() {
  local label=$1
  [ -n "$table_only" ] && [ "$table_only" != "$label" ] && return
  local dir
  dir=$(mktemp -d "$work/case.XXXXXX")
  (
    cd "$dir" || exit 1
    [ -z "$table_files" ] || cp -r "$table_files"/. . || exit 1
    case_setup=$2 case_args=$3 case_exit=$4 case_err=$5 case_out=$6 case_checks=$7 case_memory="" figures=""
    [[ ";$case_checks" =~ \;[[:space:]]*mem\ ([+0-9]+) ]] && case_memory=${BASH_REMATCH[1]}
    declare -A peak_of=([count]=0 [print]=0 [run]=0)
    problems="" status="none"
    if [ "$table_count_and_print" = 1 ]; then run_count_and_print; else run_once; fi
    if [ -n "$problems" ]; then
      echo "FAIL $label (exit $status$figures):$problems"
      exit 1
    fi
    echo "ok   $label: exit $status$figures"
  )
  local result=$?
  remove_folder "$dir"
  if [ "$result" = 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
}

# run_table TABLE: every case of the table.
run_table() {
  local table=$1 row
  local -a rows=() caller_run_as=(${run_as[@]+"${run_as[@]}"})
  local -A named=()
  if [ "$table_as_caller" = 1 ] && [ "$(id -u)" = 0 ]; then
    # shellcheck disable=SC2054  # one argument: the capabilities dropped
    run_as=(setpriv --bounding-set -dac_override,-dac_read_search)
    "${run_as[@]}" true || { fail "cannot drop the file-mode override with setpriv"; return 1; }
  fi
  # Rows that name one file come before the globs that would name it again.
  while IFS= read -r row || [ -n "$row" ]; do
    case "$row" in \#* | "") continue ;; esac
    rows+=("$row")
    split_row "$row"
    [ -z "$row_setup" ] || [[ "$row_setup" == *'*'* ]] || named[$(expand_names "$row_setup")]=1
  done <"$table"
  grep -q 'mem +' "$table" && measure_small_script
  local before=$((passed + failed))
  for row in "${rows[@]}"; do
    split_row "$row"
    local setup
    setup=$(expand_names "$row_setup")
    local label=$row_label
    if [[ "$setup" == *'*'* ]]; then
      local prefix=${setup%% /*} file
      for file in ${setup#"$prefix" }; do
        [ -n "${named["$prefix $file"]:-}" ] && continue
        [ -n "$label" ] || label=$(case_label "$prefix $file" "$row_args")
        run_case_row "$label" "$prefix $file" "$row_args" "$row_exit" "$row_err" "$row_out" "$row_checks"
        label=$row_label
      done
    else
      [ -n "$label" ] || label=$(case_label "$setup" "$row_args")
      run_case_row "$label" "$setup" "$row_args" "$row_exit" "$row_err" "$row_out" "$row_checks"
    fi
  done
  run_as=(${caller_run_as[@]+"${caller_run_as[@]}"})
  [ $((passed + failed)) -gt "$before" ] || fail "no case of $table ran"
  [ "${CASE_MEMORY_BOUNDS:-1}" = 0 ] && echo "peak memory measured, not bounded (CASE_MEMORY_BOUNDS=0)"
  return 0
}

# case_label SETUP ARGS: the name of a case without a label; names under
# $BMP are shown from there.
case_label() {
  local setup=${1#* }
  [ -n "${BMP:-}" ] && setup=${setup//$BMP\//}
  echo "$setup ($2)"
}
