# shellcheck shell=bash
# Jobs on a print server of the tests: sending them, reading their
# attributes through IPP and following them to their end. Sourced after
# test_helpers.sh; the server is the test print server (use_test_print_server)
# unless a port is given.

print_jobs_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# submit ARGS...: lp with the arguments; prints the job's number.
submit() {
  local answer
  answer=$(lp "$@" 2>&1) || { echo "lp $*: $answer" >&2; return 1; }
  sed -n 's/^request id is .*-\([0-9]\+\) .*/\1/p' <<<"$answer"
}

# job_field ID QUEUE NAME [PORT]: one of the job's attributes, as ipptool
# shows it, from the server on 127.0.0.1:PORT (the test print server's port
# unless given).
job_field() {
  ipptool -t -d job_id="$1" "ipp://127.0.0.1:${4:-$print_server_port}/printers/$2" \
    "$print_jobs_here/job-attributes.test" 2>/dev/null | sed -n "s/^ *$3 ([^)]*) = //p"
}

# A job has ended once completed, aborted or cancelled, or stopped by its filter.
job_ended() {
  case "$(job_field "$1" "$2" job-state)" in
    completed | aborted | canceled | processing-stopped) return 0 ;;
    *) return 1 ;;
  esac
}

# wait_for_job ID QUEUE: waits (at most two minutes) for the job's end; prints its state.
wait_for_job() {
  wait_for 120 job_ended "$1" "$2" || { echo "still $(job_field "$1" "$2" job-state)"; return 1; }
  job_field "$1" "$2" job-state
}

# A stopped job stays on the queue until it is cancelled; tests that leave
# none behind keep the queue as the other print tests expect it.
clear_job() { cancel "$1" 2>/dev/null; }
