# Shared by the tests that print through the cups-pdf queues: cases, checks,
# and the PDFs that arrive in the queues' output folder. Sourced, with
# $outdir set to that folder (cups_env.sh outdir).
failed=0 passed=0

check() {  # check DESCRIPTION CONDITION...
  local what=$1
  shift
  if "$@"; then return 0; fi
  echo "  not so: $what"
  return 1
}

run_case() {  # run_case FUNCTION [ARGS...]: counts one passed or failed case
  local name=$1
  if "$@"; then
    echo "ok   $*"
    passed=$((passed + 1))
  else
    echo "FAIL $*"
    failed=$((failed + 1))
  fi
}

newest_pdf() { ls -t "$outdir"/*.pdf 2>/dev/null | head -n 1; }
pages_of() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages:[[:space:]]*//p'; }
no_jobs_waiting() { [ -z "$(lpstat -o 2>/dev/null)" ]; }

# wait_for_output MARKER: waits until no job is waiting and a PDF newer than
# the marker file exists; prints its path.
wait_for_output() {
  local marker=$1
  for _ in $(seq 1 600); do
    local pdf
    pdf=$(newest_pdf)
    if no_jobs_waiting && [ -n "$pdf" ] && [ "$pdf" -nt "$marker" ]; then
      sleep 0.2
      echo "$pdf"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# new_marker FILE: a file that every PDF arriving from now on is newer than.
new_marker() {
  touch "$1"
  sleep 1.1  # file times have whole seconds on some file systems
}
