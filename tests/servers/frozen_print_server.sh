#!/usr/bin/env bash
# cellprint against a print server that stops answering: a cupsd of this
# test's own (not the print tests' shared one) with a queue, frozen with
# SIGSTOP, which still takes connections. With --server-timeout 3 a print,
# a count and a print with --wait on that queue, and a print on the default
# destination, each end within the limit and a few seconds with exit 1 and
# "does not answer" with the printer's and the server's names; a server that
# freezes while --wait follows a job ends the wait by its seconds plus the
# limit (exit 4). The server is always thawed and stopped at the end.
#   frozen_print_server.sh CELLPRINT
. "$(dirname "$0")/../lib/test_helpers.sh"
. "$here/../lib/print_jobs.sh"
cellprint=$(realpath "$1")
enter_work_folder
dir=$(mktemp -d /tmp/cellprint-frozen-XXXXXX)
socket=$dir/cups.sock
queue=frozen-queue
cupsd_pid=""
thaw() { [ -n "$cupsd_pid" ] && kill -CONT "$cupsd_pid" 2>/dev/null; }
freeze() { kill -STOP "$cupsd_pid"; }
at_exit remove_folder "$dir"
at_exit cupsd_stop "$socket"
at_exit thaw

port=$(free_port) || { echo "FAIL no free port on 127.0.0.1"; exit 1; }
cupsd_configure "$socket" "$port"
cupsd_start "$socket" || { echo "FAIL the test's print server does not start"; exit 1; }
cupsd_pid=$(cat "$dir/cupsd.pid")
lpadmin -h "$socket" -p "$queue" -E -v file:/dev/null -m drv:///sample.drv/generpcl.ppd 2>/dev/null ||
  { echo "FAIL cannot add the queue $queue"; exit 1; }
lpadmin -h "$socket" -d "$queue" || exit 1
# Jobs stay in the queue, so that one can be followed while the server freezes.
cupsdisable -h "$socket" "$queue"
export CUPS_SERVER=$socket

printf 'BeginReport\r\nFramedText one line\r\nEndReport\r\n' >d.txt
run_limit=60  # each run of cellprint

# frozen_run WHO ARGS...: cellprint on the frozen server says WHO does not answer.
frozen_run() {
  local who=$1
  shift
  run "$@" --server-timeout 3
  echo "  (cellprint $*: exit $status after $took s: $err)"
  check "exit status 1 (was $status)" [ "$status" = 1 ] || return 1
  check "ended within the limit and a few seconds (took $took s)" [ "$took" -le 9 ] || return 1
  check "says $who does not answer (was '$err')" \
    like "$err" "cellprint: $who does not answer (print server $socket: no reply in 3 s)" || return 1
  check "no fallback PDF" [ ! -e d.pdf ] || return 1
  check "the script is kept" [ -e d.txt ]
}

a_frozen_server() {
  freeze
  local failed=0
  frozen_run "printer '$queue'" -f d.txt -p --printer "$queue" || failed=1
  frozen_run "printer '$queue'" --count -f d.txt --printer "$queue" || failed=1
  frozen_run "printer '$queue'" -f d.txt -p -d --wait 5 --printer "$queue" || failed=1
  frozen_run "the default printer" -f d.txt -p || failed=1
  thaw
  return "$failed"
}

# The job is made and sent whole, then the server freezes: --wait 6 ends by
# its 6 s and the limit of 3 s, the job not finished (exit 4).
frozen_while_waiting() {
  (timeout 60 "$cellprint" -f d.txt -p -d --wait 6 --server-timeout 3 --printer "$queue" >out.txt 2>err.txt
    echo $? >status.txt) &
  local waiter=$! start=$SECONDS
  wait_for 20 test -s out.txt || { wait "$waiter"; echo "  no job was named: $(cat err.txt)"; return 1; }
  # Frozen once the server holds the whole document (the job no longer incoming).
  local id reasons=""
  id=$(head -n 1 out.txt) id=${id##*-}
  for _ in $(seq 1 100); do
    reasons=$(job_field "$id" "$queue" job-state-reasons "$port")
    [ -n "$reasons" ] && [[ $reasons != *job-incoming* ]] && break
    sleep 0.1
  done
  local frozen_at=$((SECONDS - start))
  freeze
  wait "$waiter"
  thaw
  status=$(cat status.txt) err=$(cat err.txt) took=$((SECONDS - start))
  echo "  (frozen after $frozen_at s; exit $status after $took s: $err)"
  check "exit status 4 (was $status)" [ "$status" = 4 ] || return 1
  check "ended by the 6 s and the limit and a little more (took $took s)" [ "$took" -le 12 ] || return 1
  check "says the print server does not answer (was '$err')" \
    like "$err" "d.txt: job * is not finished after * s (the print server does not answer: *)" || return 1
  check "the script is kept" [ -e d.txt ]
}

run_case a_frozen_server
run_case frozen_while_waiting
summary
