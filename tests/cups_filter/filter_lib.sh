# shellcheck shell=bash
# Jobs through the test print server's cellprint filter: sending, following
# to their end, reading their state and log. Sourced after test_helpers.sh
# and use_test_print_server.

filter_dir=$(cupsd_folder "$CUPS_SERVER")
filter_conf=$filter_dir/filter.conf
filter_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# submit ARGS...: lp with the arguments; prints the job's number.
submit() {
  local answer
  answer=$(lp "$@" 2>&1) || { echo "lp $*: $answer" >&2; return 1; }
  sed -n 's/^request id is .*-\([0-9]\+\) .*/\1/p' <<<"$answer"
}

# job_field ID QUEUE NAME: one of the job's attributes, as ipptool shows it.
job_field() {
  ipptool -t -d job_id="$1" "ipp://127.0.0.1:$print_server_port/printers/$2" "$filter_here/job-state.test" 2>/dev/null |
    sed -n "s/^ *$3 ([^)]*) = //p"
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

# The job's PDF from a cups-pdf queue.
job_pdf() { wait_for_pdf_of_job "$1"; }

# Filter settings for the jobs from now on: the lines given.
filter_settings() { printf '%s\n' "$@" >"$filter_conf"; }

# The lines the filter wrote to the server's log for a job.
job_log() { grep -a "\[Job $1\]" "$filter_dir/log/error_log" 2>/dev/null; }

# A stopped job stays on the queue until it is cancelled; tests that leave
# none behind keep the queue as the other print tests expect it.
clear_job() { cancel "$1" 2>/dev/null; }
