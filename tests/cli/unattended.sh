#!/usr/bin/env bash
# The unattended run from the command line: the cases of unattended.cases,
# then runs stopped while they read.
#   unattended.sh CELLPRINT
. "$(dirname "$0")/../lib/test_helpers.sh"
cellprint=$(realpath "$1")
. "$here/../lib/case_table.sh"
work_folder

# --count --json and --check --json stopped by SIGTERM while they read a
# script that comes slowly (a FIFO): the object still comes, naming the stop,
# and the status says the signal.
json_runs_stopped_by_sigterm() {
  local run
  for run in count check; do
    rm -f slow.txt
    mkfifo slow.txt
    {
      printf 'BeginReport\n'
      for _ in $(seq 1 100); do printf 'BeginCell\nHeight 20\nNextString\nEndCell\n'; sleep 0.1; done
    } >slow.txt &
    local writer=$!
    "$cellprint" "--$run" --json -f slow.txt --pdf out.pdf >out.txt 2>err.txt &
    local pid=$!
    sleep 1
    kill -TERM "$pid"
    wait "$pid"
    status=$?
    kill "$writer" 2>/dev/null
    wait "$writer" 2>/dev/null
    expect "$run: status" "$status" 143 &&
      expect "$run: messages" "$(cat err.txt)" "slow.txt: the $run was stopped by SIGTERM" &&
      expect "$run: json" "$(tr -s ' \n' ' ' <out.txt)" \
        "{ \"error\": { \"message\": \"the $run was stopped by SIGTERM\" }, \"file\": \"slow.txt\" } " || return 1
  done
}

table_files=$here/scripts
run_table "$here/unattended.cases"
run_case_apart json_runs_stopped_by_sigterm
summary
