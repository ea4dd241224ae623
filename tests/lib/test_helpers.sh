# shellcheck shell=bash
# Helpers that the test scripts source: counting cases, checks, waiting for
# processes, pages of a PDF, and a print server of the tests' own (a private
# cupsd and the cups-pdf queues' output).
#   . "$(dirname "$0")/../lib/test_helpers.sh"
# Sourcing it sets "set -u" and $here, the folder of the test script.

set -u
here=$(cd "$(dirname "$0")" && pwd)

# ---- the script's own folder and its end ----

exit_steps=()

# at_exit COMMAND...: runs COMMAND when the script ends, the last one given
# first, so that what was set up last is taken down first.
at_exit() {
  exit_steps=("$(printf '%q ' "$@")" "${exit_steps[@]}")
  trap run_exit_steps EXIT
}

run_exit_steps() {
  local step
  for step in "${exit_steps[@]}"; do eval "$step"; done
}

# remove_folder DIR: removes it, files a case made unreadable too.
remove_folder() {
  chmod -R u+rwx "$1" 2>/dev/null
  rm -rf "$1"
}

work_folder() {  # $work: a new folder for the script's files, removed at its end
  work=$(mktemp -d)
  at_exit remove_folder "$work"
}

enter_work_folder() { work_folder && cd "$work" || exit 1; }

# ---- cases and checks ----

failed=0 passed=0

check() {  # check DESCRIPTION CONDITION...: CONDITION holds, or the description is shown
  local what=$1
  shift
  "$@" && return 0
  echo "  not so: $what"
  return 1
}

expect() {  # expect DESCRIPTION ACTUAL EXPECTED
  [ "$2" = "$3" ] && return 0
  echo "  $1: '$2', expected '$3'"
  return 1
}

verdict() {  # verdict LABEL COMMAND...: runs COMMAND and counts the case LABEL passed or failed
  local label=$1
  shift
  if "$@"; then
    echo "ok   $label"
    passed=$((passed + 1))
  else
    echo "FAIL $label"
    failed=$((failed + 1))
  fi
}

fail() {  # fail TEXT...: counts one failure, said on a line of its own
  echo "FAIL $*"
  failed=$((failed + 1))
}

run_case() { verdict "$*" "$@"; }  # run_case FUNCTION [ARGS...]: one case, labelled by its words

# run_case_apart FUNCTION [ARGS...]: the same, run in a subshell in a new
# folder under $work named after the function.
run_case_apart() { verdict "$*" in_fresh_folder "$@"; }

in_fresh_folder() {  # in_fresh_folder COMMAND...
  local dir
  dir=$(mktemp -d "$work/${1//\//_}.XXXXXX")
  (cd "$dir" && "$@")
}

summary() {  # the count line every test script ends with; fails if a case failed
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

# shellcheck disable=SC2053  # GLOB is a pattern
like() { [[ $1 == $2 ]]; }  # like TEXT GLOB

# trim TEXT: TEXT without the blanks it begins and ends with.
trim() {
  local s=$1
  s=${s#"${s%%[![:space:]]*}"}
  printf '%s\n' "${s%"${s##*[![:space:]]}"}"
}

# write_rows FILE WIDTH HEIGHT TEXT...: a report script with CR LF line ends,
# one framed cell of WIDTH x HEIGHT mm in a row of its own for each TEXT.
write_rows() {
  local file=$1 width=$2 height=$3 text
  shift 3
  {
    printf 'BeginReport\r\n'
    for text in "$@"; do
      printf 'BeginCell\r\nWidth %s\r\nHeight %s\r\nShowFrame\r\nFramedText %s\r\nNextString\r\nEndCell\r\n' \
        "$width" "$height" "$text"
    done
    printf 'EndReport\r\n'
  } >"$file"
}

# ---- running cellprint ----

run_as=()  # words before the program: a wrapper that runs it differently

# run ARGS...: runs $cellprint with standard output and error in out.txt and
# err.txt; sets status, out, err, took (seconds) and peak_kb (its largest
# resident size). It is ended after $run_limit seconds (300 unless set); the
# files go into $run_files (the current folder unless set), which a case
# that counts its folder's entries keeps elsewhere.
run() {
  local files=${run_files:-.} start=$SECONDS
  timeout "${run_limit:-300}" /usr/bin/time -f %M -o "$files/peak.txt" ${run_as[@]+"${run_as[@]}"} \
    "$cellprint" "$@" >"$files/out.txt" 2>"$files/err.txt"
  status=$?
  out=$(cat "$files/out.txt") err=$(cat "$files/err.txt") took=$((SECONDS - start))
  # GNU time says first how a run that failed ended.
  peak_kb=$(tail -n 1 "$files/peak.txt" 2>/dev/null)
  [[ "$peak_kb" =~ ^[0-9]+$ ]] || peak_kb=0
  rm -f "$files/peak.txt"
}

# ---- waiting and processes ----

wait_for() {  # wait_for SECONDS COMMAND...: polls COMMAND every 0.1 s until it succeeds
  local limit=$1
  shift
  for _ in $(seq 1 $((limit * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# process_ended PID: the process has exited (gone, or a zombie not yet reaped).
process_ended() {
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)
  [ -z "$state" ] || [ "$state" = Z ]
}

# start_in_background ARGS...: starts $cellprint with standard error in
# err.txt; its process id is background_pid, so that its open files can be
# watched.
start_in_background() {
  "$cellprint" "$@" 2>err.txt &
  background_pid=$!
}

wait_for_background() {  # sets status; a run still going after 300 seconds is ended
  wait_for 300 process_ended "$background_pid"
  kill "$background_pid" 2>/dev/null
  wait "$background_pid"
  status=$?
}

# ---- PDFs ----

pages_of() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages:[[:space:]]*//p'; }

# ---- a cupsd of the tests' own ----
#
# Everything of one server lives in the folder of its socket: configuration
# (etc), spool, cache, state, logs, its programs (bin: the machine's filters
# and drivers, backends of its own), cupsd.pid and the cups-pdf output (pdf).
# It is started and ended by its process id only, so the machine's print
# server and the servers of other test runs are never touched.

cupsd_folder() { dirname "$1"; }  # cupsd_folder SOCKET

# cupsd_configure SOCKET [PORT]: writes the server's configuration; it
# listens on SOCKET, and on 127.0.0.1:PORT when a port is given.
cupsd_configure() {
  local socket=$1 port=${2:-} dir
  dir=$(cupsd_folder "$socket")
  mkdir -p "$dir"/{etc,spool/tmp,cache,state,log,bin/backend}
  # Filters run as the user lp: they read the spool and the programs here.
  chmod 755 "$dir"
  local part
  for part in filter driver daemon notifier monitor cgi-bin; do
    [ -e "/usr/lib/cups/$part" ] && ln -sfn "/usr/lib/cups/$part" "$dir/bin/$part"
  done
  cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
ServerBin $dir/bin
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/spool/tmp
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
SystemGroup root
CONF
  {
    echo "Listen $socket"
    [ -n "$port" ] && echo "Listen 127.0.0.1:$port"
    cat <<CONF
Browsing No
WebInterface No
LogLevel warn
<Location />
  Order allow,deny
  Allow all
</Location>
CONF
  } >"$dir/etc/cupsd.conf"
  # Job numbers start where no other run's are likely to (the time of day in
  # thousands): where cups-pdf writes into the machine's shared folder, a job's
  # PDF is then not taken for an older run's of the same number.
  printf 'NextJobId %d\n' $(($(date +%s) % 2000000 * 1000 + 1)) >"$dir/cache/job.cache"
}

# cupsd_add_backend SOCKET NAME MODE: the backend NAME, its script read from
# standard input. Mode 700 runs it as root, 755 as the user lp.
cupsd_add_backend() {
  local file
  file=$(cupsd_folder "$1")/bin/backend/$2
  cat >"$file"
  chmod "$3" "$file"
}

# The folder where cups-pdf puts the jobs of the user running the tests when
# it reads the machine's /etc/cups/cups-pdf.conf.
machine_cups_pdf_folder() {
  local home out
  home=$(getent passwd "$(id -un)" | cut -d: -f6)
  out=$(sed -n 's/^Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n 1)
  out=${out:-'${HOME}/PDF'}
  echo "${out//\$\{HOME\}/$home}"
}

# cupsd_add_cups_pdf SOCKET: the backend cups-pdf. cups-pdf reads its
# settings from /etc/cups/cups-pdf.conf alone and refuses its output folder
# as a job or queue option. So the backend runs it in a mount namespace of
# its own, where a copy of that file with the output, spool and log folders
# of this server is mounted over it: the file in /etc is never changed, and
# no other process sees the copy. The folder its PDFs land in is written to
# FOLDER/pdf-folder. Where no mount namespace can be made, cups-pdf writes
# into the machine's folder for this user, as on a printing machine.
cupsd_add_cups_pdf() {
  local dir
  dir=$(cupsd_folder "$1")
  local conf=$dir/etc/cups-pdf.conf out=$dir/pdf
  {
    grep -v -E '^[[:space:]]*(Out|AnonDirName|Spool|Log)[[:space:]]' /etc/cups/cups-pdf.conf 2>/dev/null
    printf 'Out %s\nAnonDirName %s\nSpool %s\nLog %s\n' "$out" "$out/anonymous" "$dir/cups-pdf-spool" "$dir/log"
  } >"$conf"
  # shellcheck disable=SC2016  # expanded by the inner shell
  if [ -e /etc/cups/cups-pdf.conf ] &&
    unshare -m sh -c 'mount --bind "$0" /etc/cups/cups-pdf.conf' "$conf" 2>/dev/null; then
    mkdir -p "$out"
    cupsd_add_backend "$1" cups-pdf 700 <<BACKEND
#!/bin/sh
# cups-pdf with the settings of the test print server in $dir, seen by this
# backend alone.
exec unshare -m sh -c 'mount --bind "\$0" /etc/cups/cups-pdf.conf && exec /usr/lib/cups/backend/cups-pdf "\$@"' \\
  "$conf" "\$@"
BACKEND
    echo "$out" >"$dir/pdf-folder"
  else
    ln -sfn /usr/lib/cups/backend/cups-pdf "$dir/bin/backend/cups-pdf"
    machine_cups_pdf_folder >"$dir/pdf-folder"
    echo "note: no mount namespace here; cups-pdf writes into $(cat "$dir/pdf-folder"), which other test runs share"
  fi
}

# cupsd_add_cellprint_filter SOCKET PROGRAM SHARE: the server types and
# converts report scripts as an installed cellprint has it do: the MIME
# files from SHARE/cups in its configuration, and the filter cellprinttopdf
# (made from SHARE/cups/cellprinttopdf.in) beside the machine's filters.
# The filter runs a copy of PROGRAM in the server's folder, which its user
# (lp) reaches wherever the build tree lies, and reads the settings file
# FOLDER/filter.conf (empty until a test writes it). The sanitizers' options
# of this run reach the filter too, with their files copied beside it.
cupsd_add_cellprint_filter() {
  local socket=$1 program=$2 share=$3 dir
  dir=$(cupsd_folder "$socket")
  rm -rf "$dir/bin/filter"
  mkdir -p "$dir/bin/filter"
  local system
  for system in /usr/lib/cups/filter/*; do ln -s "$system" "$dir/bin/filter/"; done
  cp "$program" "$dir/bin/cellprint"
  sed "s|@CELLPRINT_PROGRAM@|$dir/bin/cellprint|" "$share/cups/cellprinttopdf.in" >"$dir/bin/filter/cellprinttopdf"
  chmod 755 "$dir/bin/cellprint" "$dir/bin/filter/cellprinttopdf"
  cp "$share/cups/cellprint.types" "$share/cups/cellprint.convs" "$dir/etc/"
  [ -e "$dir/filter.conf" ] || : >"$dir/filter.conf"
  chmod 644 "$dir/filter.conf"
  {
    echo "SetEnv CELLPRINT_FILTER_CONF $dir/filter.conf"
    local name value file
    for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
      value=${!name:-}
      [ -n "$value" ] || continue
      # The option itself, not print_suppressions= after it.
      file=$(printf ':%s' "$value" | sed -n 's/.*:suppressions=\([^:]*\).*/\1/p')
      if [ -n "$file" ] && [ -r "$file" ]; then
        cp "$file" "$dir/$name.supp" && chmod 644 "$dir/$name.supp"
        value=${value//$file/$dir/$name.supp}
      fi
      echo "SetEnv $name $value"
    done
  } >>"$dir/etc/cups-files.conf"
}

cupsd_answers() { lpstat -h "$1" -r 2>/dev/null | grep -q 'is running'; }  # cupsd_answers SOCKET-OR-HOST:PORT

# cupsd_is_the_one PID SOCKET: PID is the cupsd of that socket's folder, not
# a process that took its number later.
cupsd_is_the_one() {
  tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null | grep -qF -- "-c $(cupsd_folder "$2")/etc/cupsd.conf "
}

# cupsd_start SOCKET: starts the server configured there, keeps its process
# id in FOLDER/cupsd.pid, and waits until it answers.
cupsd_start() {
  local dir
  dir=$(cupsd_folder "$1")
  /usr/sbin/cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" </dev/null >>"$dir/log/cupsd.out" 2>&1 &
  echo $! >"$dir/cupsd.pid"
  wait_for 10 cupsd_answers "$1" && return 0
  echo "the print server in $dir does not answer (see $dir/log/error_log)"
  cupsd_stop "$1"
  return 1
}

# cupsd_stop SOCKET: ends the server by its process id and waits until it
# has exited. Nothing to do when it is not running.
cupsd_stop() {
  local dir pid
  dir=$(cupsd_folder "$1")
  pid=$(cat "$dir/cupsd.pid" 2>/dev/null) || return 0
  if [ -n "$pid" ] && cupsd_is_the_one "$pid" "$1"; then
    kill "$pid" 2>/dev/null
    wait_for 10 process_ended "$pid" || { kill -KILL "$pid" 2>/dev/null; wait_for 5 process_ended "$pid"; }
  fi
  rm -f "$dir/cupsd.pid"
}

# free_port: a TCP port on 127.0.0.1 that nothing listens on now.
free_port() {
  local port
  for _ in $(seq 1 100); do
    port=$((20000 + RANDOM % 40000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return 0; }
  done
  return 1
}

# ---- the test print server: the cupsd that CUPS_SERVER names ----
#
# The fixture of the print tests (tests/cups_jobs/cups_env.sh) starts it
# with its queues; the tests reach it through CUPS_SERVER, the path of its
# socket, and through 127.0.0.1 on the port in FOLDER/port.

# use_test_print_server: refuses to go on unless CUPS_SERVER is the socket of
# a running test print server; sets print_server_port and outdir (where the
# cups-pdf queues put their PDFs).
use_test_print_server() {
  local dir
  case "${CUPS_SERVER:-}" in
    /*) dir=$(cupsd_folder "$CUPS_SERVER") ;;
    *) echo "FAIL CUPS_SERVER is not the socket of the test print server (is '${CUPS_SERVER:-}')"; exit 1 ;;
  esac
  if [ ! -e "$dir/test-print-server" ] || ! cupsd_answers "$CUPS_SERVER"; then
    echo "FAIL no test print server answers on $CUPS_SERVER (the fixture's cups_env.sh start)"
    exit 1
  fi
  print_server_port=$(cat "$dir/port")
  outdir=$(cat "$dir/pdf-folder")
}

stop_test_print_server() { cupsd_stop "$CUPS_SERVER"; }
start_test_print_server() { cupsd_start "$CUPS_SERVER" >/dev/null; }

newest_pdf() { ls -t "$outdir"/*.pdf 2>/dev/null | head -n 1; }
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

# cups-pdf names each PDF after its job: TITLE-job_ID.pdf.
pdf_of_job() { ls "$outdir"/*-job_"$1".pdf 2>/dev/null | head -n 1; }
has_pdf_of_job() { [ -n "$(pdf_of_job "$1")" ]; }
wait_for_pdf_of_job() {  # wait_for_pdf_of_job ID: prints the job's PDF once it is there
  wait_for 10 has_pdf_of_job "$1" || return 1
  sleep 0.2
  pdf_of_job "$1"
}
