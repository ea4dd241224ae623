#!/usr/bin/env bash
# Jobs followed to the printer: the job's name on standard output, its title,
# and what --wait makes of a job that prints, one the printer aborts, one on a
# stopped queue, one cancelled while cellprint waits, and one whose print
# server goes away; the same cups-pdf queue reached by its IPP address.
#   job_follow.sh CELLPRINT
# Needs the test print server of cups_env.sh running (CUPS_SERVER). It adds a
# backend of its own and two queues to that server, removes the queues at
# the end, and stops and restarts the server by its process id.
. "$(dirname "$0")/../lib/test_helpers.sh"
cellprint=$(realpath "$1")
use_test_print_server
. "$here/../lib/print_jobs.sh"
queue=cellprint-pdf
failing=cellprint-fails stopped=cellprint-stopped
enter_work_folder
remove_queues() {
  cancel -a "$stopped" "$failing" 2>/dev/null
  lpadmin -x "$failing" 2>/dev/null
  lpadmin -x "$stopped" 2>/dev/null
}
at_exit remove_queues

# A backend that fails every job the way a jammed printer does: it says why
# on the line CUPS shows as the printer's message, and gives up.
cupsd_add_backend "$CUPS_SERVER" cellprint-fails 755 <<'BACKEND'
#!/bin/sh
[ $# -eq 0 ] && { echo 'direct cellprint-fails "Unknown" "fails every job"'; exit 0; }
cat >/dev/null
echo "ERROR: paper jam in tray 2" >&2
exit 1
BACKEND
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
lpadmin -p "$failing" -E -v cellprint-fails:/ -P "$ppd" -o printer-error-policy=abort-job 2>/dev/null ||
  { echo "FAIL cannot add the queue $failing"; exit 1; }
lpadmin -p "$stopped" -E -v cups-pdf:/ -P "$ppd" 2>/dev/null || { echo "FAIL cannot add the queue $stopped"; exit 1; }
cupsdisable -r "out of paper" "$stopped"

# Three framed rows of 100 mm: two A4 pages.
write_two_pages() { write_rows "$1" 60 100 "row 1" "row 2" "row 3"; }

job_id() { echo "${1##*-}"; }

# until_document_held JOB-NAME: waits (up to 10 s) until the print server
# holds the job's whole document. The job's name is printed as soon as the job
# exists, before its document is sent; what happens to it from then on is
# what cellprint waits for.
until_document_held() {
  local id reasons
  id=$(job_id "$1")
  for _ in $(seq 1 100); do
    reasons=$(job_field "$id" "$stopped" job-state-reasons)
    [ -n "$reasons" ] && [[ $reasons != *job-incoming* ]] && return 0
    sleep 0.1
  done
}
matching() { [[ $1 =~ $2 ]]; } # matching TEXT REGEX

# printed ARGS...: -p -d --wait on a queue or address that prints into the
# cups-pdf folder: exit 0, the job's name alone on standard output, the
# script deleted only after, and the job's PDF with the counted pages.
printed() {
  local prefix=$1
  shift
  write_two_pages report.txt
  local count
  count=$("$cellprint" --count -f report.txt "$@")
  run_limit=120 run -f report.txt -p -d --wait 60 "$@"
  check "exit status 0 (was $status: $err)" [ "$status" = 0 ] || return 1
  check "standard output is the job's name alone (was '$out')" matching "$out" "^$prefix-[0-9]+$" || return 1
  check "the script is deleted" [ ! -e report.txt ] || return 1
  local id pdf
  id=$(job_id "$out")
  pdf=$(wait_for_pdf_of_job "$id") || { echo "  no PDF of job $id in $outdir"; return 1; }
  check "the PDF has the counted $count pages (has $(pages_of "$pdf"))" [ "$(pages_of "$pdf")" = "$count" ] || return 1
  check "the count is 2 (was $count)" [ "$count" = 2 ] || return 1
  check "the job is titled with the script's name (was '$(job_field "$id" "$queue" job-name)')" \
    [ "$(job_field "$id" "$queue" job-name)" = report.txt ] || return 1
  check "the job is the user's (was '$(job_field "$id" "$queue" job-originating-user-name)')" \
    [ "$(job_field "$id" "$queue" job-originating-user-name)" = "$(id -un)" ] || return 1
  check "the job has completed" [ "$(job_field "$id" "$queue" job-state)" = completed ]
}

printed_on_a_queue() { printed "$queue" --printer "$queue"; }
printed_at_an_ipp_address() { printed "$queue" --printer "ipp://127.0.0.1:$print_server_port/printers/$queue"; }

aborted_by_the_printer() {
  write_two_pages jam.txt
  run_limit=60 run -f jam.txt -p -d --wait 30 --printer "$failing"
  check "exit status 1 (was $status)" [ "$status" = 1 ] || return 1
  check "the job's name on standard output (was '$out')" matching "$out" "^$failing-[0-9]+$" || return 1
  check "the printer's reason (was '$err')" \
    [ "$err" = "jam.txt: job $out was aborted by the printer: paper jam in tray 2" ] || return 1
  check "the script is kept" [ -e jam.txt ]
}

not_finished_on_a_stopped_queue() {
  write_two_pages stopped.txt
  run_limit=20 run -f stopped.txt -p -d --wait 3 --printer "$stopped"
  check "exit status 4 (was $status: $err)" [ "$status" = 4 ] || return 1
  check "within a few seconds (took $took s)" [ "$took" -le 6 ] || return 1
  check "why (was '$err')" \
    [ "$err" = "stopped.txt: job $out is not finished after 3 s (it waits in the queue; printer stopped: out of paper)" ] ||
    return 1
  check "the script is kept" [ -e stopped.txt ] || return 1
  check "the job is left in the queue" grep -q "^$out " <(lpstat -o "$stopped")
}

# Without --wait nothing changes: a job the queue took is success.
accepted_without_waiting() {
  write_two_pages accepted.txt
  run_limit=20 run -f accepted.txt -p -d --printer "$stopped"
  check "exit status 0 (was $status: $err)" [ "$status" = 0 ] || return 1
  check "the job's name on standard output (was '$out')" matching "$out" "^$stopped-[0-9]+$" || return 1
  check "the script is deleted" [ ! -e accepted.txt ]
}

# cellprint waits in the background; the job is cancelled by its name.
cancelled_while_waiting() {
  write_two_pages cancelled.txt
  rm -f out.txt  # the name read below must be this run's
  (timeout 60 "$cellprint" -f cancelled.txt -p -d --wait 50 --printer "$stopped" >out.txt 2>err.txt; echo $? >status.txt) &
  local waiter=$!
  for _ in $(seq 1 100); do [ -s out.txt ] && break; sleep 0.1; done
  local name
  name=$(cat out.txt)
  until_document_held "$name"
  cancel "$name"
  wait "$waiter"
  status=$(cat status.txt) err=$(cat err.txt)
  check "exit status 1 (was $status: $err)" [ "$status" = 1 ] || return 1
  # Cancelled with cancel: CUPS gives no reason but "processing-to-stop-point",
  # which is said in words, never as the keyword.
  check "says who cancelled it, in words (was '$err')" \
    [ "$err" = "cancelled.txt: job $name was cancelled by a user or the print server" ] || return 1
  check "the script is kept" [ -e cancelled.txt ]
}

# The print server goes away while cellprint waits: exit 4, script kept.
print_server_stops_answering() {
  write_two_pages silent.txt
  rm -f out.txt
  (timeout 60 "$cellprint" -f silent.txt -p -d --wait 50 --printer "$stopped" >out.txt 2>err.txt; echo $? >status.txt) &
  local waiter=$! start=$SECONDS
  for _ in $(seq 1 100); do [ -s out.txt ] && break; sleep 0.1; done
  # The server is stopped once it holds the whole document, so that cellprint
  # is waiting then, not sending.
  until_document_held "$(head -n 1 out.txt)"
  stop_test_print_server
  wait "$waiter"
  start_test_print_server || echo "  the test print server would not start again"
  status=$(cat status.txt) err=$(cat err.txt)
  check "exit status 4 (was $status: $err)" [ "$status" = 4 ] || return 1
  check "long before the 50 s are over (took $((SECONDS - start)) s)" [ $((SECONDS - start)) -le 30 ] || return 1
  check "says the print server does not answer (was '$err')" like "$err" "silent.txt: job * is not finished after * s (the print server does not answer: *)" || return 1
  check "the script is kept" [ -e silent.txt ]
}

an_address_that_does_not_answer() {
  write_two_pages nowhere.txt
  run_limit=60 run -f nowhere.txt -p -d --wait 5 --printer ipp://127.0.0.1:9/ipp/print
  check "exit status 1 (was $status: $err)" [ "$status" = 1 ] || return 1
  check "says it cannot be reached (was '$err')" like "$err" "cellprint: printer 'ipp://127.0.0.1:9/ipp/print' cannot be reached: *" || return 1
  check "nothing on standard output (was '$out')" [ -z "$out" ] || return 1
  check "no fallback PDF" [ ! -e nowhere.pdf ] || return 1
  check "the script is kept" [ -e nowhere.txt ]
}

an_unknown_printer_lists_the_printers() {
  write_two_pages unknown.txt
  run_limit=20 run -f unknown.txt -p --printer no-such-queue
  check "exit status 2 (was $status)" [ "$status" = 2 ] || return 1
  check "lists the queues there are (was '$err')" \
    like "$err" "cellprint: unknown printer 'no-such-queue'; printers here: *$queue*"
}

run_case printed_on_a_queue
run_case printed_at_an_ipp_address
run_case aborted_by_the_printer
run_case not_finished_on_a_stopped_queue
run_case accepted_without_waiting
run_case cancelled_while_waiting
run_case an_address_that_does_not_answer
run_case an_unknown_printer_lists_the_printers
run_case print_server_stops_answering
summary
