#!/usr/bin/env bash
# A hundred unattended prints at once, as a hundred calling programs would
# send them, each following its job to the end: "cellprint -f SCRIPT -p -d
# --wait 300" through a CUPS class of two cups-pdf queues. Script N prints
# 1 + N % 4 pages. Every run must end with status 0 and its job's name on
# standard output, every script must be deleted, and every job's PDF must
# have the script's pages: none lost, none doubled. Prints the time taken.
#   load_class.sh CELLPRINT
# Needs the test print server of tests/cups_jobs/cups_env.sh running
# (CUPS_SERVER); adds the class and its queues to it and removes them at the end.
. "$(dirname "$0")/../lib/test_helpers.sh"
cellprint=$(realpath "$1")
use_test_print_server
runs=100 class=cellprint-load members=(cellprint-load-a cellprint-load-b)
enter_work_folder
remove_class() {
  lpadmin -x "$class" 2>/dev/null
  for member in "${members[@]}"; do lpadmin -x "$member" 2>/dev/null; done
}
at_exit remove_class
pages_for() { echo $((1 + $1 % 4)); }

for member in "${members[@]}"; do
  lpadmin -p "$member" -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null &&
    lpadmin -p "$member" -c "$class" || { echo "FAIL cannot add the queue $member to the class $class"; exit 1; }
done
cupsenable "$class" && cupsaccept "$class" || { echo "FAIL cannot enable the class $class"; exit 1; }

for n in $(seq 1 $runs); do
  {
    printf 'BeginReport\r\n'
    for page in $(seq 1 "$(pages_for "$n")"); do
      printf 'BeginCell\r\nWidth 80\r\nHeight 250\r\nShowFrame\r\nFramedText script %d page %d\r\nNextString\r\nEndCell\r\n' "$n" "$page"
    done
    printf 'EndReport\r\n'
  } >"script-$n.txt"
done

start_ms=$(($(date +%s%N) / 1000000))
for n in $(seq 1 $runs); do
  (timeout 600 "$cellprint" -f "script-$n.txt" -p -d --wait 300 --printer "$class" >"out-$n" 2>"err-$n"; echo $? >"status-$n") &
done
wait
took_ms=$(($(date +%s%N) / 1000000 - start_ms))
took=$((took_ms / 1000)).$(printf %03d $((took_ms % 1000)))

declare -A seen
for n in $(seq 1 $runs); do
  status=$(cat "status-$n") name=$(cat "out-$n")
  [ "$status" = 0 ] || { fail "run $n: exit $status, $(cat "err-$n")"; continue; }
  [ -e "script-$n.txt" ] && fail "run $n: the script was not deleted"
  [[ $name =~ ^$class-[0-9]+$ ]] || { fail "run $n: standard output '$name' is no job name"; continue; }
  id=${name##*-}
  [ -n "${seen[$id]:-}" ] && fail "run $n: job $id was also run ${seen[$id]}'s"
  seen[$id]=$n
  pdf=$(pdf_of_job "$id")
  [ -n "$pdf" ] || { fail "run $n: no PDF of job $id in $outdir"; continue; }
  [ "$(pages_of "$pdf")" = "$(pages_for "$n")" ] ||
    fail "run $n: job $id has $(pages_of "$pdf") pages, the script $(pages_for "$n")"
done

if [ "$failed" = 0 ]; then
  echo "ok   $runs prints through the class $class, each printed with its pages and its script deleted, in $took s"
  echo "1 passed, 0 failed"
else
  echo "FAIL $failed problems in $runs prints through the class $class ($took s)"
  echo "0 passed, 1 failed"
fi
[ "$failed" = 0 ]
