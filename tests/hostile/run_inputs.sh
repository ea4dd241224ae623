#!/usr/bin/env bash
# Runs a table of hostile inputs against the cellprint binary. Every case runs
# twice in a folder of its own: as "--count" and as an unattended print with
# -d into a file target. Both runs must end with the case's exit status and
# standard error, within the case's peak memory (GNU time's %M) and a time
# limit. A print that succeeds writes as many pages as the count said and
# deletes the script; one that fails keeps the script and leaves no output.
#
#   run_inputs.sh CELLPRINT TABLE BMP_SUITE_DIR [CASE-NAME]
#
# Set HOSTILE_MEMORY_BOUNDS=0 to measure without bounding (sanitizer builds,
# whose shadow memory dwarfs what is measured).
#
# The table has one case a line, fields separated by "|":
#
#   script line | output | exit | pages | standard error | more checks
#
# script line  Line 8 of the cell script below, read by printf %b ("\n" more
#              lines, "\0" a NUL, "\xff" a byte). "$BMP" is the BMP suite's
#              folder; a line with a "*" runs once per file it names, except
#              files that a line of their own already names. "@NAME" instead
#              writes the whole script with the function make_NAME.
# output       pdf (--pdf out.pdf, 600 dpi), png (--png page-%d.png --dpi 96)
#              or png600 (--png page-%d.png), then any further options.
# exit         the exit status of both runs; "0 or 1" lets either pass, "0, print 1"
#              asks 0 of the count and 1 of the print, and
#              standard error must then be empty on 0.
# pages        the pages the count gives and the print writes; "-" only asks
#              that they agree; "none" means a count of 1 and no page printed.
# stderr       the whole standard error of each run; "-" for none.
# more         words: reads=TEXT or lacks=TEXT (text of the printed PDF),
#              kept (the script stays although the print succeeded),
#              mem=N (MB) or mem=+N (MB over the same run of a small script);
#              the bound is otherwise 100 MB, or 200 MB for png600.
set -u
cellprint=$(realpath "$1") table=$2 bmp_suite=$(realpath "$3") only=${4:-}
bounds=${HOSTILE_MEMORY_BOUNDS:-1}
. "$(cd "$(dirname "$0")" && pwd)/../lib/test_helpers.sh"
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT

# As root, file modes do not stop reading; cellprint then runs without the
# capabilities that override them, so an unreadable file is unreadable.
as_caller=()
if [ "$(id -u)" = 0 ]; then
  as_caller=(setpriv --bounding-set -dac_override,-dac_read_search)
  "${as_caller[@]}" true || { echo "FAIL cannot drop the file-mode override with setpriv"; exit 1; }
fi

. "$(cd "$(dirname "$0")" && pwd)/case_files.sh"

# ---- whole scripts, written by the functions the table names with "@" ----

# Three pages of rows, then a gigabyte of lines that are no commands with a
# cell every megabyte that ends no row, then a last cell: few pages, many lines.
make_gigabyte_script() {
  local row='BeginCell\r\nWidth 100\r\nHeight 20\r\nShowFrame\r\nFramedText row\r\nNextString\r\nEndCell\r\n'
  {
    printf 'BeginReport\r\n'
    for _ in $(seq 1 30); do printf "$row"; done
  } >case.txt
  # One megabyte: a cell that ends no row, then whole lines of plain words.
  local filler='plain words and no command: width 20, nextstring, endreport, beginreport 1, Text\r\n'
  {
    printf 'BeginCell\r\nWidth 0\r\nHeight 20\r\nText .\r\nEndCell\r\n'
    for _ in $(seq 1 $(((1 << 20) / ${#filler}))); do printf "$filler"; done
  } >chunk.txt
  local chunk
  chunk=$(stat -c %s chunk.txt)
  for _ in $(seq 1 $(((1 << 30) / chunk + 1))); do cat chunk.txt; done >>case.txt
  rm chunk.txt
  printf 'BeginCell\r\nWidth 100\r\nHeight 20\r\nText the-last-line-of-a-gigabyte\r\nEndCell\r\nEndReport\r\n' >>case.txt
}

hundred_megabytes_of() { head -c 100000000 /dev/zero | tr '\0' "$1"; }

make_long_command_line() {
  { printf 'BeginReport\nBeginCell\nWidth 60\nHeight 20\nText '; hundred_megabytes_of a; printf '\nEndCell\nEndReport\n'; } >case.txt
}

make_long_plain_line() {
  { printf 'BeginReport\nBeginCell\nWidth 60\nHeight 20\nText before\nEndCell\n'; hundred_megabytes_of a
    printf '\nBeginCell\nWidth 60\nHeight 20\nText second\nEndCell\nEndReport\n'; } >case.txt
}

make_long_blank_lead() {
  { printf 'BeginReport\nBeginCell\nWidth 60\nHeight 20\n'; hundred_megabytes_of ' '; printf 'Text after-the-blanks\nEndCell\nEndReport\n'; } >case.txt
}

make_long_blank_tail() {
  { printf 'BeginReport\nBeginCell\nWidth 60\nHeight 20\nText before-the-blanks'; hundred_megabytes_of ' '
    printf '\nEndCell\nEndReport\n'; } >case.txt
}

make_script_is_a_directory() { mkdir case.txt; }
make_script_is_the_null_device() { mknod case.txt c 1 3; }
make_script_is_the_zero_device() { mknod case.txt c 1 5; }
make_script_is_unreadable() { write_cell_script case.txt 'Text locked'; chmod 000 case.txt; }
make_script_through_a_file() { ln -s notdir/case.txt case.txt; }

# ---- one run ----

# run KIND OPTIONS...: runs cellprint in the case folder; sets status, err,
# out and mem (peak resident memory in kB).
run() {
  local kind=$1
  shift
  timeout 300 /usr/bin/time -f %M -o mem.txt "${as_caller[@]}" "$cellprint" "$@" >out.txt 2>err.txt
  status=$?
  err=$(cat err.txt)
  out=$(cat out.txt)
  mem=$(tail -n 1 mem.txt 2>/dev/null)
  [[ "$mem" =~ ^[0-9]+$ ]] || mem=0
  rm -f out.txt err.txt mem.txt
  last_mem[$kind]=$mem
}

output_options() {  # output_options WORD [MORE...]
  local word=$1
  shift
  case "$word" in
    pdf) echo "--pdf out.pdf $*" ;;
    png) echo "--png page-%d.png --dpi 96 $*" ;;
    png600) echo "--png page-%d.png $*" ;;
    *) echo "BAD-OUTPUT-$word" ;;
  esac
}

printed_pages() {
  if [ -e out.pdf ]; then
    pages_of out.pdf
  else
    find . -maxdepth 1 -name 'page-*.png' | wc -l
  fi
}

declare -A last_mem baseline
problems=""
problem() { problems+=" $*;"; }

check_memory() {  # check_memory KIND LIMIT_WORD DEFAULT_MB
  local kind=$1 word=$2 default=$3 limit
  case "$word" in
    +*) limit=$((baseline[$kind] / 1024 + ${word#+})) ;;
    "") limit=$default ;;
    *) limit=$word ;;
  esac
  [ "$bounds" = 0 ] && return
  local mb=$((last_mem[$kind] / 1024))
  [ "$mb" -le "$limit" ] || problem "$kind peak memory $mb MB, bound $limit MB"
}

# check_case NAME LINE OUTPUT EXIT PAGES STDERR MORE
check_case() {
  local name=$1 line=$2 output=$3 exit=$4 pages=$5 want_err=$6 more=$7
  [ -n "$only" ] && [ "$only" != "$name" ] && return
  [ "$want_err" = "-" ] && want_err=""
  local dir
  dir=$(mktemp -d "$work/case.XXXXXX")
  problems=""
  (
    cd "$dir" || exit 1
    make_fixtures
    prepare() {
      [ -e case.txt ] || [ -L case.txt ] && return
      if [[ "$line" == @* ]]; then "make_${line#@}"; else write_cell_script case.txt "$line"; fi ||
        { echo "FAIL $name: the script could not be made"; exit 1; }
    }
    local options reads=() lacks=() kept=0 mem_word="" word
    # shellcheck disable=SC2086
    options=$(output_options $output)
    for word in $more; do
      case "$word" in
        reads=*) reads+=("${word#reads=}") ;;
        lacks=*) lacks+=("${word#lacks=}") ;;
        kept) kept=1 ;;
        mem=*) mem_word=${word#mem=} ;;
        *) problem "unknown check '$word'" ;;
      esac
    done
    local default_mb=100
    [[ "$output" == png600* ]] && default_mb=200

    local run_kind=count
    exit_ok() {  # exit_ok STATUS: the status is one the case allows
      if [ "$exit" = "0, print 1" ]; then [ "$1" = "$([ "$run_kind" = count ] && echo 0 || echo 1)" ]; return; fi
      [ "$1" = "$exit" ] || { [ "$exit" = "0 or 1" ] && { [ "$1" = 0 ] || [ "$1" = 1 ]; }; }
    }
    err_ok() {  # err_ok STATUS TEXT
      if [ "$1" = 0 ] && { [ "$exit" = "0 or 1" ] || [ "$exit" = "0, print 1" ]; }; then [ -z "$2" ]; else [ "$2" = "$want_err" ]; fi
    }

    prepare
    # shellcheck disable=SC2086
    run count --count -f case.txt $options
    local counted=$out
    exit_ok "$status" || problem "count exit $status, expected $exit"
    err_ok "$status" "$err" || problem "count stderr '$err', expected '$want_err'"
    check_memory count "$mem_word" "$default_mb"

    prepare
    run_kind=print
    local count_status=$status
    # shellcheck disable=SC2086
    run print -f case.txt -p -d $options
    exit_ok "$status" || problem "print exit $status, expected $exit"
    err_ok "$status" "$err" || problem "print stderr '$err', expected '$want_err'"
    check_memory print "$mem_word" "$default_mb"

    local script=deleted
    { [ -e case.txt ] || [ -L case.txt ]; } && script=kept
    if [ "$status" = 0 ]; then
      local want_script=deleted
      [ "$kept" = 1 ] && want_script=kept
      [ "$script" = "$want_script" ] || problem "script $script after the print, expected $want_script"
      local printed
      printed=$(printed_pages)
      if [ "$pages" = none ]; then
        [ "$counted" = 1 ] || problem "count '$counted', expected 1"
        [ "$printed" = 0 ] || problem "$printed pages printed, expected none"
      else
        [ "$printed" = "$counted" ] || problem "$printed pages printed, the count said '$counted'"
        [ "$pages" = "-" ] || [ "$printed" = "$pages" ] || problem "$printed pages printed, expected $pages"
      fi
      if [ ${#reads[@]} -gt 0 ] || [ ${#lacks[@]} -gt 0 ]; then
        local text
        text=$(pdftotext out.pdf - 2>/dev/null)
        for word in "${reads[@]}"; do [[ "$text" == *"$word"* ]] || problem "the PDF does not read '$word'"; done
        for word in "${lacks[@]}"; do [[ "$text" != *"$word"* ]] || problem "the PDF reads '$word'"; done
      fi
    else
      [ "$script" = kept ] || problem "the failed print deleted the script"
      [ "$count_status" != 0 ] && [ -n "$counted" ] && problem "a failed count printed '$counted'"
      [ "$(printed_pages)" = 0 ] || problem "the failed print left pages behind"
    fi
    local figures="count $((last_mem[count] / 1024)) MB, print $((last_mem[print] / 1024)) MB"
    if [ -n "$problems" ]; then
      echo "FAIL $name ($figures):$problems"
      exit 1
    fi
    echo "ok   $name: exit $status, pages ${counted:--} ($figures)"
  )
  local result=$?
  chmod -R u+rwx "$dir" 2>/dev/null
  rm -rf "$dir"
  if [ "$result" = 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
}

# The peak memory of a small script, for the cases bounded relative to it.
measure_baseline() {
  local dir
  dir=$(mktemp -d "$work/baseline.XXXXXX")
  (
    cd "$dir" || exit 1
    write_cell_script case.txt 'Text small'
    run count --count -f case.txt --pdf out.pdf
    echo "${last_mem[count]}"
    run print -f case.txt -p --pdf out.pdf
    echo "${last_mem[print]}"
  ) >"$work/baseline"
  baseline[count]=$(sed -n 1p "$work/baseline")
  baseline[print]=$(sed -n 2p "$work/baseline")
  echo "small script: count $((baseline[count] / 1024)) MB, print $((baseline[print] / 1024)) MB"
}

trim() { local s=$1; s=${s#"${s%%[![:space:]]*}"}; echo "${s%"${s##*[![:space:]]}"}"; }

# Read the table; lines that name one file come before the globs that
# would name it again.
rows=()
declare -A named
while IFS= read -r row || [ -n "$row" ]; do
  case "$row" in \#* | "") continue ;; esac
  rows+=("$row")
  IFS='|' read -r line _ <<<"$row"
  line=$(trim "$line")
  [[ "$line" == *'*'* ]] || named[${line//\$BMP/$bmp_suite}]=1
done <"$table"

measure_baseline
for row in "${rows[@]}"; do
  IFS='|' read -r line output exit pages err more <<<"$row"
  line=$(trim "$line") output=$(trim "$output") exit=$(trim "$exit") pages=$(trim "$pages")
  err=$(trim "$err") more=$(trim "$more")
  line=${line//\$BMP/$bmp_suite}
  if [[ "$line" == *'*'* ]]; then
    prefix=${line%% /*} pattern=${line#"$prefix" }
    for file in $pattern; do
      [ -n "${named[$prefix $file]:-}" ] && continue
      check_case "$prefix ${file#"$bmp_suite"/} ($output)" "$prefix $file" "$output" "$exit" "$pages" \
        "${err//\$PICTURE/$file}" "$more"
    done
  else
    check_case "${line//$bmp_suite\//} ($output)" "$line" "$output" "$exit" "$pages" "${err//\$PICTURE/${line#* }}" "$more"
  fi
done

[ $((passed + failed)) -eq 0 ] && { echo "no case ran"; exit 1; }
[ "$bounds" = 0 ] && echo "peak memory measured, not bounded (HOSTILE_MEMORY_BOUNDS=0)"
summary
