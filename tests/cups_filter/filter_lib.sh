# shellcheck shell=bash
# Jobs through the test print server's cellprint filter: its settings and
# its log, beside sending and following jobs (print_jobs.sh). Sourced after
# test_helpers.sh and use_test_print_server.

filter_dir=$(cupsd_folder "$CUPS_SERVER")
filter_conf=$filter_dir/filter.conf
. "$(dirname "${BASH_SOURCE[0]}")/../lib/print_jobs.sh"

# The job's PDF from a cups-pdf queue.
job_pdf() { wait_for_pdf_of_job "$1"; }

# Filter settings for the jobs from now on: the lines given.
filter_settings() { printf '%s\n' "$@" >"$filter_conf"; }

# The lines the filter wrote to the server's log for a job.
job_log() { grep -a "\[Job $1\]" "$filter_dir/log/error_log" 2>/dev/null; }
