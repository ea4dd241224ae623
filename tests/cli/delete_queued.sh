#!/usr/bin/env bash
# -d after a job followed with --wait to its end on a queue: the script goes
# when it is the file printed, and is kept when a caller replaced it while the
# job waited. The queue is stopped until the script is replaced, so the job
# cannot end before.
#   delete_queued.sh CELLPRINT
# Needs the test print server of cups_env.sh running (CUPS_SERVER); adds a
# queue of its own and removes it at the end.
. "$(dirname "$0")/../lib/test_helpers.sh"
cellprint=$(realpath "$1")
use_test_print_server
queue=cellprint-held
work_folder
remove_queue() {
  cancel -a "$queue" 2>/dev/null
  lpadmin -x "$queue" 2>/dev/null
}
at_exit remove_queue
lpadmin -p "$queue" -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null ||
  { echo "FAIL cannot add the queue $queue"; exit 1; }

job_named() { [ -s out.txt ]; }

# print_on_held_queue replaced|kept: the job is made on the stopped queue;
# once it exists the script is replaced or not, and the queue started.
print_on_held_queue() {
  cupsdisable "$queue"
  cp "$here/scripts/forty-rows.txt" r.txt
  printf 'BeginReport\nBeginCell\nWidth 20\nFramedText next\nEndCell\nEndReport\n' >next.txt
  "$cellprint" -f r.txt -p -d --wait 60 --printer "$queue" >out.txt 2>err.txt &
  local pid=$!
  wait_for 30 job_named || { kill "$pid"; cupsenable "$queue"; fail "no job was named"; return 1; }
  [ "$1" = replaced ] && cp next.txt r.tmp && mv r.tmp r.txt
  cupsenable "$queue"
  wait "$pid"
  status=$? err=$(cat err.txt)
}

a_script_replaced_while_its_job_waits_is_kept() {
  print_on_held_queue replaced
  expect status "$status" 0 && check "the new script is there, whole" cmp -s r.txt next.txt &&
    expect message "$err" "r.txt: not deleted: it was replaced while it printed"
}

a_script_left_alone_goes_once_its_job_printed() {
  print_on_held_queue kept
  expect status "$status" 0 && check "r.txt is gone" [ ! -e r.txt ] && expect "standard error" "$err" ""
}

for name in a_script_replaced_while_its_job_waits_is_kept a_script_left_alone_goes_once_its_job_printed; do
  run_case_apart "$name"
done
summary
