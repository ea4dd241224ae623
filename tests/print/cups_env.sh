#!/usr/bin/env bash
# Starts or stops the print system the print tests use: the local cupsd with a
# cups-pdf queue "cellprint-pdf" as the default destination, and two queues
# whose page geometry the tests read: "cellprint-pcl", made with CUPS's own
# sample PCL driver on A4 (margins of 18 and 12 points, 300 and 600 dpi) and a
# device that is never printed to, and "cellprint-margins", a cups-pdf queue
# that keeps the same margins on A4, so what it prints shows where the
# printable area lies. A cupsd that was already running is left running; one
# that this script started is stopped.
#   cups_env.sh start STATE_DIR
#   cups_env.sh stop STATE_DIR
#   cups_env.sh outdir           the folder where cups-pdf puts this user's jobs
set -u
queue=cellprint-pdf
pcl_queue=cellprint-pcl
margins_queue=cellprint-margins
cups_pdf_ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
action=${1:-}
state=${2:-}

cups_running() { lpstat -r 2>/dev/null | grep -q 'is running'; }

out_dir() {
  local home
  home=$(getent passwd "$(id -un)" | cut -d: -f6)
  local out
  out=$(sed -n 's/^Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n 1)
  out=${out:-'${HOME}/PDF'}
  echo "${out//\$\{HOME\}/$home}"
}

wait_for() {  # wait_for SECONDS COMMAND...
  local limit=$1
  shift
  for _ in $(seq 1 $((limit * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

start() {
  mkdir -p "$state"
  if ! cups_running; then
    /usr/sbin/cupsd || { echo "cupsd did not start"; exit 1; }
    wait_for 10 cups_running || { echo "cupsd does not answer"; exit 1; }
    touch "$state/started-cupsd"
  fi
  if ! lpstat -p "$queue" >/dev/null 2>&1; then
    lpadmin -p "$queue" -E -v cups-pdf:/ -P "$cups_pdf_ppd" 2>/dev/null ||
      { echo "cannot add the queue $queue"; exit 1; }
    touch "$state/added-queue"
  fi
  if ! lpstat -p "$pcl_queue" >/dev/null 2>&1; then
    lpadmin -p "$pcl_queue" -E -v file:/dev/null -m drv:///sample.drv/generpcl.ppd -o PageSize=A4 2>/dev/null ||
      { echo "cannot add the queue $pcl_queue"; exit 1; }
    touch "$state/added-pcl-queue"
  fi
  if ! lpstat -p "$margins_queue" >/dev/null 2>&1; then
    sed 's|^\*ImageableArea A4/A4: "0 0 595 842"|*ImageableArea A4/A4: "18 12 577 830"|' "$cups_pdf_ppd" >"$state/margins.ppd"
    lpadmin -p "$margins_queue" -E -v cups-pdf:/ -P "$state/margins.ppd" 2>/dev/null ||
      { echo "cannot add the queue $margins_queue"; exit 1; }
    touch "$state/added-margins-queue"
  fi
  lpadmin -d "$queue"
  cupsenable "$queue"
  cupsaccept "$queue"
  mkdir -p "$(out_dir)"
  echo "cupsd running, default destination $queue, also $pcl_queue and $margins_queue, output in $(out_dir)"
}

stop() {
  local name
  for name in "$queue:added-queue" "$pcl_queue:added-pcl-queue" "$margins_queue:added-margins-queue"; do
    if [ -e "$state/${name#*:}" ]; then
      lpadmin -x "${name%%:*}" 2>/dev/null
      rm -f "$state/${name#*:}"
    fi
  done
  if [ -e "$state/started-cupsd" ]; then
    pkill -x cupsd
    wait_for 10 bash -c '! pgrep -x cupsd >/dev/null'
    rm -f "$state/started-cupsd"
  fi
  echo "print system as it was before the tests"
}

case "$action" in
  start) start ;;
  stop) stop ;;
  outdir) out_dir ;;
  *) echo "usage: cups_env.sh start|stop STATE_DIR | outdir"; exit 2 ;;
esac
