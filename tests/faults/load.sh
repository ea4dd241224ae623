#!/usr/bin/env bash
# Twenty unattended runs at once against the cups-pdf queue, as twenty
# calling programs would send them: "cellprint -f SCRIPT -p -d". Script N
# prints N pages, each with a frame 20 + 5N mm wide. All twenty jobs must
# arrive, each with its own page count and only its own frames, and every
# script must be deleted, within 180 seconds.
#   load.sh CELLPRINT IMAGE_TOOL
# Needs the test print server of tests/cups_jobs/cups_env.sh running
# (CUPS_SERVER).
. "$(dirname "$0")/../lib/test_helpers.sh"
cellprint=$(realpath "$1") image_tool=$(realpath "$2")
use_test_print_server
runs=20 limit=180
enter_work_folder

elapsed() { echo $((SECONDS - start)); }

for n in $(seq 1 $runs); do
  {
    printf 'BeginReport\r\n'
    for page in $(seq 1 "$n"); do
      printf 'BeginCell\r\nWidth %d\r\nHeight 250\r\nShowFrame\r\nFramedText script %d page %d\r\nNextString\r\nEndCell\r\n' \
        $((20 + 5 * n)) "$n" "$page"
    done
    printf 'EndReport\r\n'
  } >"script-$n.txt"
done

# cups-pdf names each file after its job; the new ones are newer than this.
new_marker marker
start=$SECONDS
for n in $(seq 1 $runs); do
  (timeout 120 "$cellprint" -f "script-$n.txt" -p -d 2>"err-$n.txt"; echo $? >"status-$n") &
done
wait
echo "all $runs runs ended after $(elapsed) s"
printed=0
for n in $(seq 1 $runs); do
  status=$(cat "status-$n")
  if [ "$status" = 0 ]; then printed=$((printed + 1)); else fail "run $n: exit $status, $(cat "err-$n.txt")"; fi
  [ -e "script-$n.txt" ] && fail "run $n: the script was not deleted"
done

new_pdfs() { find "$outdir" -maxdepth 1 -name '*.pdf' -newer marker; }
while [ "$(elapsed)" -lt "$limit" ]; do
  if no_jobs_waiting && [ "$(new_pdfs | wc -l)" -ge "$printed" ]; then break; fi
  sleep 0.5
done
sleep 0.5  # the last file is complete when its job has left the queue
mapfile -t pdfs < <(new_pdfs)
echo "${#pdfs[@]} PDFs arrived in $outdir after $(elapsed) s"
[ "${#pdfs[@]}" = "$runs" ] || fail "${#pdfs[@]} PDFs arrived, expected $runs"

# Each page is drawn at 20 dpi and the width of its frame measured: every
# page of a job shows the same frame, and jobs with more pages wider ones.
declare -A width_of
for pdf in "${pdfs[@]}"; do
  pages=$(pages_of "$pdf")
  if [ -z "$pages" ] || [ "$pages" -lt 1 ] || [ "$pages" -gt "$runs" ]; then
    fail "$(basename "$pdf"): $pages pages, no script of this test has that many"
    continue
  fi
  if [ -n "${width_of[$pages]:-}" ]; then
    fail "$(basename "$pdf"): a second job of $pages pages"
    continue
  fi
  rm -f page-*.png
  pdftoppm -r 20 -png "$pdf" page
  widths=$(for png in page-*.png; do
    read -r left _ right _ < <("$image_tool" bbox "$png")
    echo $((right - left + 1))
  done | sort -u)
  if [ "$(wc -l <<<"$widths")" != 1 ]; then
    fail "$(basename "$pdf") ($pages pages): frames of different widths: $(echo $widths)"
    continue
  fi
  width_of[$pages]=$widths
done
previous=0
for n in $(seq 1 $runs); do
  width=${width_of[$n]:-}
  [ -n "$width" ] || { fail "no job of $n pages arrived"; continue; }
  [ "$width" -gt "$previous" ] || fail "the job of $n pages has frames $width pixels wide, not wider than the job before"
  previous=$width
done

if [ "$failed" = 0 ]; then
  echo "ok   $runs jobs of 1 to $runs pages, each with its own frames, scripts deleted, in $(elapsed) s"
  echo "1 passed, 0 failed"
else
  echo "0 passed, 1 failed"
fi
[ "$failed" = 0 ]
