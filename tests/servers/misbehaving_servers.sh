#!/usr/bin/env bash
# cellprint against IPP printers on 127.0.0.1 that misbehave (silent, dripping
# a byte every 2 s, an endless reply, one that dies while the document comes):
# with --server-timeout 3 every run ends within the limit plus a few seconds,
# with exit 1 and a message that names the printer and says why in words; the
# endless reply is refused without the memory growing.
#   misbehaving_servers.sh CELLPRINT SERVER
. "$(dirname "$0")/../lib/test_helpers.sh"
cellprint=$(realpath "$1")
server=$(realpath "$2")
enter_work_folder
server_pid=""
printf 'BeginReport\r\nFramedText one line\r\nEndReport\r\n' >d.txt

# start_server MODE: the server in the background; sets server_pid and port.
start_server() {
  "$server" "$1" >port.txt 2>server.err &
  server_pid=$!
  wait_for 5 test -s port.txt || return 1
  port=$(head -n 1 port.txt)
}
stop_server() {
  [ -n "$server_pid" ] || return 0
  kill "$server_pid" 2>/dev/null
  wait "$server_pid" 2>/dev/null
  server_pid=""
}
at_exit stop_server

run_limit=60  # each run of cellprint

# The largest resident size of a run that touches no printer, for the endless reply's bound.
run -f d.txt --pdf baseline.pdf
baseline_kb=$peak_kb

# against MODE EXPECTED-GLOB: a print to the printer of that mode.
against() {
  start_server "$1" || { echo "  the $1 server did not start"; return 1; }
  local address="ipp://127.0.0.1:$port/ipp/print"
  run -f d.txt -p --server-timeout 3 --printer "$address"
  stop_server
  echo "  ($1: exit $status after $took s, peak $peak_kb kB against $baseline_kb kB: $err)"
  check "exit status 1 (was $status)" [ "$status" = 1 ] || return 1
  check "ended within the limit and a few seconds (took $took s)" [ "$took" -le 9 ] || return 1
  check "the message (was '$err')" like "$err" "${2//ADDRESS/$address}" || return 1
  check "no fallback PDF" [ ! -e d.pdf ] || return 1
  check "the script is kept" [ -e d.txt ]
}

a_silent_printer() { against silent "cellprint: printer 'ADDRESS' does not answer (no reply in 3 s)"; }
a_dripping_printer() { against drip "cellprint: printer 'ADDRESS' does not answer (no reply in 3 s)"; }
an_endless_reply() {
  against endless "cellprint: printer 'ADDRESS' sent a reply larger than 8 MiB" || return 1
  check "memory stays near a print to a file ($peak_kb kB against $baseline_kb kB)" \
    [ "$peak_kb" -le $((baseline_kb + 80 * 1024)) ]
}
# The job is created, then the printer goes while its document comes: the
# reason is the closed connection, not a status left from an earlier answer.
a_printer_that_dies_during_the_job() {
  against dies "cellprint: Printer 'ADDRESS' did not take the print job: the printer closed the connection"
}

# terminate_after SECONDS PID: SIGTERM to the run after that long, which must
# end within 15 s; then the server stops. Sets status and err.
terminate_after() {
  sleep "$1"
  kill -TERM "$2"
  wait_for 15 process_ended "$2"
  kill -KILL "$2" 2>/dev/null
  wait "$2"
  status=$? err=$(cat err.txt)
  stop_server
}

# SIGTERM while the printer keeps cellprint waiting (a caller's timeout)
# ends the run at once, as a stop: exit 143, the script kept with -d.
sigterm_while_a_printer_is_silent() {
  local mode
  for mode in silent drip; do
    start_server "$mode" || { echo "  the $mode server did not start"; return 1; }
    local start=$SECONDS
    "$cellprint" -f d.txt -p -d --printer "ipp://127.0.0.1:$port/ipp/print" 2>err.txt &
    terminate_after 1 $!
    check "$mode: exit status 143 (was $status)" [ "$status" = 143 ] || return 1
    check "$mode: ended soon after the signal (took $((SECONDS - start)) s)" [ $((SECONDS - start)) -le 4 ] || return 1
    check "$mode: the message (was '$err')" like "$err" "d.txt: the print was stopped by SIGTERM; *script kept" || return 1
    check "$mode: the script is kept" [ -e d.txt ] || return 1
  done
}

# SIGTERM while --wait follows a job whose cancel the printer never answers:
# the message says the job may still print, not that it was cancelled.
sigterm_when_the_cancel_is_not_answered() {
  start_server no-cancel || { echo "  the server did not start"; return 1; }
  "$cellprint" -f d.txt -p -d --wait 60 --server-timeout 3 --printer "ipp://127.0.0.1:$port/ipp/print" >out.txt 2>err.txt &
  terminate_after 2 $!
  check "exit status 143 (was $status)" [ "$status" = 143 ] || return 1
  expect "the message" "$err" \
    "d.txt: the print was stopped by SIGTERM; the print server did not answer the cancel of job 7, which may still print; the script was kept" || return 1
  check "the script is kept" [ -e d.txt ]
}

# A bad value is a command-line mistake.
a_bad_server_timeout() {
  local value
  for value in 0 3601 x 2.5; do
    run -f d.txt -p --server-timeout "$value" --printer ipp://127.0.0.1:9/ipp/print
    check "--server-timeout $value: exit 2 (was $status)" [ "$status" = 2 ] || return 1
    check "--server-timeout $value: says so (was '$err')" like "$err" "cellprint: --server-timeout takes *" || return 1
  done
}

run_case a_silent_printer
run_case a_dripping_printer
run_case an_endless_reply
run_case a_printer_that_dies_during_the_job
run_case sigterm_while_a_printer_is_silent
run_case sigterm_when_the_cancel_is_not_answered
run_case a_bad_server_timeout
summary
