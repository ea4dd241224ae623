#!/usr/bin/env bash
# Faults around an unattended print: output that cannot be written, a script
# that vanishes between the count and the print, and a print server that is
# gone before or during a job. Every failed run must end with exit 1 and a
# message that says what failed, and -d must keep the script.
#   faults.sh CELLPRINT IMAGE_TOOL
#
# The print server here is a cupsd of the test's own, on a socket in a
# temporary folder, with one queue whose backend keeps each job's document:
# stopping it never disturbs the system's print server or other tests.
. "$(dirname "$0")/../lib/test_helpers.sh"
. "$here/../lib/case_table.sh"
cellprint=$(realpath "$1") image_tool=$(realpath "$2")
work_folder
cups_dir=$work/cups
cups_socket=$cups_dir/cups.sock
at_exit cupsd_stop "$cups_socket"

write_one_page() { write_rows "$1" 80 20 one two; }  # two rows of framed text

# ---- output that cannot be written: the setups of outputs.cases ----

one_page() { write_one_page report.txt; }
full_device_page() { write_one_page report.txt && ln -s /dev/full page-1.png; }

# read_only_folder: report.txt, and $FOLDER read-only for the run.
read_only_folder() {
  write_one_page report.txt
  if unshare -m true 2>/dev/null; then
    FOLDER=$PWD/locked
    mkdir -p "$FOLDER"
    run_as=(unshare -m sh -c 'mount -t tmpfs -o ro,size=1m tmpfs "$0" && exec "$@"' "$FOLDER")
    echo "  (the folder: a read-only tmpfs)"
  else
    FOLDER=/proc
    echo "  (the folder: /proc)"
  fi
}

# ---- the script vanishes between the count and the print ----

# "-o L" after "-f" counts the pages before the print. The count loads a
# picture 100 times and takes a second or more; the script is deleted while
# the count has it open, so the count reads it whole and the print finds it
# gone. The count's note about a missing picture shows that it ran first.
script_vanishes_between_the_count_and_the_print() {
  "$image_tool" bmp big.bmp 2000 2000 336699 || return 1
  {
    printf 'BeginReport\nBeginCell\nImageDraw missing.bmp\nEndCell\n'
    for _ in $(seq 1 100); do printf 'BeginCell\nWidth 10\nHeight 10\nImageDraw big.bmp\nEndCell\n'; done
    printf 'EndReport\n'
  } >report.txt
  local script=$PWD/report.txt
  start_in_background -f report.txt -o L -p -d --pdf out.pdf
  local pid=$background_pid deleted=no
  for _ in $(seq 1 2000); do
    if ls -l "/proc/$pid/fd" 2>/dev/null | grep -qF -- "-> $script"; then
      rm report.txt
      deleted=yes
      break
    fi
    process_ended "$pid" && break
    sleep 0.005
  done
  local counting=no
  process_ended "$pid" || counting=yes
  wait_for_background
  err=$(cat err.txt)
  check "the script was deleted while the count read it" [ "$deleted" = yes ] &&
    check "the run was still going after the deletion" [ "$counting" = yes ] &&
    check "exit status 1 (was $status)" [ "$status" = 1 ] &&
    check "the count, then the print's failure (was '$err')" \
      [ "$err" = $'report.txt:3: Не найден графический файл missing.bmp\ncellprint: Cannot open file report.txt: No such file or directory' ] &&
    check "nothing was printed" [ ! -e out.pdf ]
}

# ---- a print server of our own ----

# Our server has one queue whose backend "keep" saves each job's document
# as out/job-N.pdf (and for a while two more, neither the default).
add_queue() {  # add_queue NAME [no-default]: a raw queue on the keep backend, the default destination
  lpadmin -h "$cups_socket" -p "$1" -E -v keep:/ -m raw 2>/dev/null &&
    { [ "${2:-}" = no-default ] || lpadmin -h "$cups_socket" -d "$1"; }
}

with_our_server() { CUPS_SERVER=$cups_socket "$@"; }

jobs_kept() { find "$cups_dir/out" -name 'job-*.pdf' | wc -l; }

# Waits until the queue is empty; prints the newest job the backend kept.
wait_for_kept_job() {
  for _ in $(seq 1 300); do
    if [ -z "$(lpstat -h "$cups_socket" -o 2>/dev/null)" ] && [ "$(jobs_kept)" -gt 0 ]; then
      ls -t "$cups_dir"/out/job-*.pdf | head -n 1
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# A job that takes seconds to draw: 2000 pages, each a cell of wrapped text.
write_long_script() {
  local words
  words=$(for k in $(seq 1 40); do printf 'word%d ' "$k"; done)
  {
    printf 'BeginReport\n'
    for page in $(seq 1 2000); do
      printf 'BeginCell\nWidth 190\nHeight 280\nShowFrame\nAlign Wrap\nFramedText page %d %s\nNextString\nEndCell\n' "$page" "$words"
    done
    printf 'EndReport\n'
  } >"$1"
}

# Our server takes a job as the system's would: exit 0, the script deleted,
# the document kept with its page.
the_print_server_takes_a_job() {
  write_one_page report.txt
  with_our_server run -f report.txt -p -d
  local job
  check "exit status 0 (was $status, '$err')" [ "$status" = 0 ] &&
    check "the script is deleted" [ ! -e report.txt ] &&
    job=$(wait_for_kept_job) &&
    check "the job has one page" [ "$(pdfinfo "$job" | sed -n 's/^Pages:[[:space:]]*//p')" = 1 ] &&
    check "the job's PDF is titled with the script's name" [ "$(pdfinfo "$job" | sed -n 's/^Title:[[:space:]]*//p')" = report.txt ] &&
    check "the job's PDF names its maker" [ "$(pdfinfo "$job" | sed -n 's/^Creator:[[:space:]]*//p')" = "$("$cellprint" --version)" ]
}

# The job is drawn into a spool file and handed to the server at its end.
# The server is stopped as soon as the print has opened the script, long
# before the 2000 pages are drawn; the hand-over must then fail loudly. The
# hand-over connects to the server: the connection fails ("cannot be
# reached", seen once in the sanitizer build on a busy machine, after two
# minutes of drawing) or the server refuses the job ("did not take the print
# job"); either says the job never reached it.
print_server_stopped_during_a_job() {
  write_long_script report.txt
  local script=$PWD/report.txt before
  before=$(jobs_kept)
  local started
  started=$(date +%s%N)
  CUPS_SERVER=$cups_socket start_in_background -f report.txt -p -d
  local pid=$background_pid seen=no
  for _ in $(seq 1 2000); do
    if ls -l "/proc/$pid/fd" 2>/dev/null | grep -qF -- "-> $script"; then
      seen=yes
      break
    fi
    process_ended "$pid" && break
    sleep 0.005
  done
  cupsd_stop "$cups_socket"
  local stopped_at=$((($(date +%s%N) - started) / 1000000)) drawing=no
  process_ended "$pid" || drawing=yes
  wait_for_background
  err=$(cat err.txt)
  echo "  (the server had stopped ${stopped_at} ms into the run, which ended after $((($(date +%s%N) - started) / 1000000)) ms: $err)"
  check "the print opened the script" [ "$seen" = yes ] &&
    check "the print was still drawing when the server had gone" [ "$drawing" = yes ] &&
    check "exit status 1 (was $status)" [ "$status" = 1 ] &&
    check "the message says the printer did not take the job, or could not be reached at the hand-over (was '$err')" \
      grep -q -E "^cellprint: Printer '.*' (did not take the print job|cannot be reached): " <<<"$err" &&
    check "the script is kept" [ -e report.txt ] &&
    check "no job reached the server" [ "$(jobs_kept)" = "$before" ]
}

# With the server gone: the fallback PDF and exit 3 are in the print tests;
# here the count and the message for a named printer.
count_without_a_print_server() {
  printf 'BeginReport\n' >report.txt
  for _ in $(seq 1 40); do printf 'BeginCell\nWidth 50\nHeight 20\nNextString\nEndCell\n' >>report.txt; done
  local count
  count=$(with_our_server "$cellprint" --count -f report.txt 2>err.txt)
  status=$?
  check "exit status 0 (was $status, '$(cat err.txt)')" [ "$status" = 0 ] &&
    check "the count on the fallback PDF's A4 at 600 dpi is 3 (was '$count')" [ "$count" = 3 ]
}

named_printer_without_a_print_server() {
  write_one_page report.txt
  with_our_server run -f report.txt -p -d --printer keeper
  check "exit status 1 or 2 (was $status)" grep -qx '[12]' <<<"$status" &&
    check "the message names the printer (was '$err')" grep -q "'keeper'" <<<"$err" &&
    check "the script is kept" [ -e report.txt ] &&
    check "nothing went to a fallback PDF" [ ! -e report.pdf ]
}

# A server that answers but has no destination: the fallback PDF.
print_server_without_a_destination() {
  write_one_page report.txt
  with_our_server run -f report.txt -p -d
  check "exit status 3 (was $status)" [ "$status" = 3 ] &&
    check "standard error names the PDF (was '$err')" grep -q "report.pdf" <<<"$err" &&
    check "the script is kept" [ -e report.txt ] &&
    check "the PDF has the page" [ "$(pdfinfo report.pdf 2>/dev/null | sed -n 's/^Pages:[[:space:]]*//p')" = 1 ]
}

# Printers but none of them the default (lpadmin sets none by itself): an
# unattended print names them and fails as a command-line error, with the
# script kept and no PDF beside it; a count still counts, for the page of
# the PDF, and says so.
printers_without_a_default() {
  write_one_page report.txt
  with_our_server run -f report.txt -p -d
  local usage count
  usage=$("$cellprint" --no-such-option 2>&1 | tail -n 1)
  check "exit status 2 (was $status)" [ "$status" = 2 ] &&
    check "the message names the printers (was '$err')" \
      [ "$err" = "cellprint: no default printer; printers here: alpha, beta; name one with --printer"$'\n'"$usage" ] &&
    check "the script is kept" [ -e report.txt ] &&
    check "no PDF beside the script" [ ! -e report.pdf ] || return 1
  count=$(with_our_server "$cellprint" --count -f report.txt 2>err.txt)
  status=$?
  check "the count: exit 0 (was $status)" [ "$status" = 0 ] &&
    check "the count is 1 (was '$count')" [ "$count" = 1 ] &&
    check "the count says what page it counted for (was '$(cat err.txt)')" \
      [ "$(cat err.txt)" = "cellprint: no default printer (printers here: alpha, beta); pages are laid out as in a PDF: A4, portrait, 600 dpi" ]
}

# The default queue refuses new jobs: the hand-over fails with the server's reason.
queue_that_refuses_jobs() {
  cupsreject -h "$cups_socket" keeper || return 1
  write_one_page report.txt
  with_our_server run -f report.txt -p -d
  cupsaccept -h "$cups_socket" keeper
  check "exit status 1 (was $status)" [ "$status" = 1 ] &&
    check "the message gives the server's reason (was '$err')" \
      grep -qE "^cellprint: Printer 'keeper' did not take the print job: .*not accepting jobs" <<<"$err" &&
    check "the script is kept" [ -e report.txt ]
}

# ---- a print stopped by a signal ----
#
# SIGTERM, SIGINT and SIGHUP (a caller's timeout, Ctrl+C, a closed session)
# stop a print: exit 128 + the signal's number, one message naming the
# signal, the script kept whatever -d says, and nothing left behind: no
# output file, no temporary file (the run's TMPDIR stays empty), no job.

signal_number() { kill -l "$1"; }

# start_until_drawing ARGS...: starts cellprint in the background with TMPDIR
# in ./tmp and waits until it has opened the script and begun to draw.
start_until_drawing() {
  mkdir -p tmp
  mkdir -p -m 700 "$work/runtime"
  local script=$PWD/report.txt
  TMPDIR=$PWD/tmp XDG_RUNTIME_DIR=$work/runtime start_in_background "$@"
  wait_for 60 drawing "$background_pid" "$script"
}
drawing() { ls -l "/proc/$1/fd" 2>/dev/null | grep -qF -- "-> $2"; }

# stopped_run SIGNAL: sends SIGNAL to the run in the background, then waits
# for it to end; checks the status and the message.
stopped_run() {
  local signal=$1 pid=$background_pid
  local drawing_when_sent=yes
  process_ended "$pid" && drawing_when_sent=no
  kill -s "$signal" "$pid"
  wait_for_background
  err=$(cat err.txt)
  check "the run was still going when $signal came" [ "$drawing_when_sent" = yes ] &&
    check "exit status $((128 + $(signal_number "$signal"))) (was $status, '$err')" \
      [ "$status" = $((128 + $(signal_number "$signal"))) ] &&
    check "one message that names $signal and keeps the script (was '$err')" \
      text_matches "$err" "~report.txt: the print was stopped by SIG$signal; .*script kept" &&
    check "the script is kept" [ -e report.txt ] &&
    check "no temporary file is left (found: $(ls -A tmp))" [ -z "$(ls -A tmp)" ]
}

signal_during_a_pdf() {
  write_long_script report.txt
  start_until_drawing -f report.txt -p -d --pdf out.pdf || { fail "the run never began to draw"; return 1; }
  stopped_run "$1" &&
    check "no PDF and no hidden file in the folder (found: $(ls -A | grep -v -x -e report.txt -e tmp -e err.txt))" \
      [ -z "$(ls -A | grep -v -x -e report.txt -e tmp -e err.txt)" ]
}

# has_written PID BYTES: the process has written at least BYTES.
has_written() { [ "$(sed -n 's/^wchar: //p' "/proc/$1/io" 2>/dev/null)" -ge "$2" ] 2>/dev/null; }

signal_during_png_pages() {
  write_long_script report.txt
  mkdir out
  start_until_drawing -f report.txt -p -d --png out/page-%d.png || { fail "the run never began to draw"; return 1; }
  # Pages are being written (unnamed until the series is complete) when the signal comes.
  wait_for 60 has_written "$background_pid" 2000000
  stopped_run "$1" &&
    check "nothing is left in the output folder (found: $(ls -A out))" [ -z "$(ls -A out)" ]
}

jobs_waiting() { lpstat -h "$cups_socket" -o 2>/dev/null; }

signal_during_a_print_to_the_queue() {
  write_long_script report.txt
  local before
  before=$(jobs_kept)
  CUPS_SERVER=$cups_socket start_until_drawing -f report.txt -p -d || { fail "the run never began to draw"; return 1; }
  stopped_run "$1" &&
    check "no job waits in the queue (found: $(jobs_waiting))" [ -z "$(jobs_waiting)" ] &&
    check "no job was printed" [ "$(jobs_kept)" = "$before" ]
}

# The job went out whole, but the queue is disabled, so --wait waits: the
# signal cancels the job it follows.
signal_while_waiting_for_the_job() {
  write_one_page report.txt
  cupsdisable -h "$cups_socket" keeper || return 1
  mkdir -p tmp
  mkdir -p -m 700 "$work/runtime"
  CUPS_SERVER=$cups_socket TMPDIR=$PWD/tmp XDG_RUNTIME_DIR=$work/runtime "$cellprint" -f report.txt -p -d --wait 120 >job.txt 2>err.txt &
  background_pid=$!
  wait_for 60 grep -q . job.txt
  local job
  job=$(cat job.txt)
  stopped_run "$1"
  local stopped=$?
  local left
  left=$(jobs_waiting)
  cupsenable -h "$cups_socket" keeper
  rm -f job.txt
  [ "$stopped" = 0 ] &&
    check "the job was sent and followed (was '$job')" [ -n "$job" ] &&
    check "the job it followed was cancelled, not left waiting (found: $left)" [ -z "$left" ]
}

run_table "$here/outputs.cases"
run_case_apart script_vanishes_between_the_count_and_the_print
for signal in TERM INT HUP; do run_case_apart signal_during_a_pdf "$signal"; done
run_case_apart signal_during_png_pages TERM

mkdir -p "$cups_dir/out"
chmod 755 "$work"
cupsd_configure "$cups_socket"
cupsd_add_backend "$cups_socket" keep 700 <<BACKEND
#!/bin/sh
if [ \$# -eq 0 ]; then echo 'direct keep "Unknown" "Keeps each job"'; exit 0; fi
cat "\${6:-/dev/stdin}" >"$cups_dir/out/job-\$1.pdf"
BACKEND
if cupsd_start "$cups_socket"; then
  run_case_apart print_server_without_a_destination
  if add_queue alpha no-default && add_queue beta no-default; then
    run_case_apart printers_without_a_default
  else
    fail "cannot add queues to our cupsd"
  fi
  lpadmin -h "$cups_socket" -x alpha 2>/dev/null
  lpadmin -h "$cups_socket" -x beta 2>/dev/null
  if add_queue keeper; then
    run_case_apart the_print_server_takes_a_job
    run_case_apart queue_that_refuses_jobs
    for signal in TERM INT HUP; do run_case_apart signal_during_a_print_to_the_queue "$signal"; done
    run_case_apart signal_while_waiting_for_the_job TERM
    run_case_apart print_server_stopped_during_a_job
    run_case_apart count_without_a_print_server
    run_case_apart named_printer_without_a_print_server
  else
    fail "cannot add a queue to our cupsd"
  fi
else
  failed=$((failed + 1))
fi
cupsd_stop "$cups_socket"
summary
