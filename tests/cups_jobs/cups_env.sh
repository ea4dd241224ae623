#!/usr/bin/env bash
# Starts or stops the test print server: a cupsd of the tests' own, whose
# socket is CUPS_SERVER and whose folders (configuration, spool, cache, state,
# logs, cups-pdf output) are the socket's folder in the build tree. It also
# listens on a free port of 127.0.0.1 for IPP over TCP. Its queues: a cups-pdf
# queue "cellprint-pdf", the default destination; "cellprint-pcl", made with
# CUPS's own sample PCL driver on A4 (margins of 18 and 12 points, 300 and
# 600 dpi) and a device that is never printed to; and "cellprint-margins", a
# cups-pdf queue that keeps the same margins on A4, so what it prints shows
# where the printable area lies. Given CELLPRINT_PROGRAM, the built cellprint,
# it also prints report scripts through cellprint's filter and MIME files, as
# a server with cellprint installed does. The machine's print server is never started,
# stopped or changed, and two builds run servers of their own side by side.
#   CUPS_SERVER=SOCKET [CELLPRINT_PROGRAM=PATH] cups_env.sh start
#   CUPS_SERVER=SOCKET cups_env.sh stop
. "$(dirname "$0")/../lib/test_helpers.sh"
queue=cellprint-pdf
pcl_queue=cellprint-pcl
margins_queue=cellprint-margins
cups_pdf_ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
share=$here/../../share

socket=${CUPS_SERVER:-}
case "$socket" in
  /*) ;;
  *) echo "CUPS_SERVER must be the path of the test print server's socket (is '$socket')"; exit 2 ;;
esac
dir=$(cupsd_folder "$socket")
mark=$dir/test-print-server  # the folder is the test print server's, and may be emptied

# Empties the folder of a former run; refuses a folder that is not one. The
# folder lies in a shared place (/tmp): one that is a link, or that another
# user made, is never used.
fresh_folder() {
  if [ -L "$dir" ] || { [ -e "$dir" ] && [ ! -O "$dir" ]; }; then
    echo "$dir is a link or belongs to another user; not using it"
    exit 1
  fi
  if [ -e "$dir" ] && [ ! -e "$mark" ] && [ -n "$(ls -A "$dir")" ]; then
    echo "$dir holds files that are not the test print server's; not using it"
    exit 1
  fi
  rm -rf "${dir:?}"/{etc,spool,cache,state,log,bin,pdf,cups-pdf-spool,port,pdf-folder,filter.conf} "$dir"/*.supp
  mkdir -p -m 755 "$dir"
  touch "$mark"
}

start() {
  cupsd_stop "$socket"  # one left by an interrupted run, ended by its process id
  fresh_folder
  # The port is free when chosen; should another program take it before the
  # server listens, another one is chosen.
  local port="" attempt
  for attempt in 1 2 3 4 5; do
    port=$(free_port) || { echo "no free port on 127.0.0.1"; exit 1; }
    cupsd_configure "$socket" "$port"
    [ "$attempt" = 1 ] && cupsd_add_cups_pdf "$socket"
    [ -n "${CELLPRINT_PROGRAM:-}" ] && cupsd_add_cellprint_filter "$socket" "$CELLPRINT_PROGRAM" "$share"
    cupsd_start "$socket" || exit 1
    cupsd_answers "127.0.0.1:$port" && break
    cupsd_stop "$socket"
    port=""
  done
  [ -n "$port" ] || { echo "the print server does not answer on any port chosen"; exit 1; }
  echo "$port" >"$dir/port"
  lpadmin -h "$socket" -p "$queue" -E -v cups-pdf:/ -P "$cups_pdf_ppd" 2>/dev/null ||
    { echo "cannot add the queue $queue"; exit 1; }
  lpadmin -h "$socket" -p "$pcl_queue" -E -v file:/dev/null -m drv:///sample.drv/generpcl.ppd -o PageSize=A4 2>/dev/null ||
    { echo "cannot add the queue $pcl_queue"; exit 1; }
  sed 's|^\*ImageableArea A4/A4: "0 0 595 842"|*ImageableArea A4/A4: "18 12 577 830"|' "$cups_pdf_ppd" >"$dir/margins.ppd"
  lpadmin -h "$socket" -p "$margins_queue" -E -v cups-pdf:/ -P "$dir/margins.ppd" 2>/dev/null ||
    { echo "cannot add the queue $margins_queue"; exit 1; }
  lpadmin -h "$socket" -d "$queue" || exit 1
  echo "test print server (process $(cat "$dir/cupsd.pid")) on $socket and 127.0.0.1:$port," \
    "default destination $queue, also $pcl_queue and $margins_queue, output in $(cat "$dir/pdf-folder")"
}

# Ends the server and removes its folder, which lies outside the build tree.
stop() {
  cupsd_stop "$socket"
  if [ -e "$mark" ] && [ ! -L "$dir" ] && [ -O "$dir" ]; then rm -rf "${dir:?}"; fi
  echo "test print server on $socket stopped, its folder removed"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: CUPS_SERVER=SOCKET cups_env.sh start|stop"; exit 2 ;;
esac
