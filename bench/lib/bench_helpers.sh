# shellcheck shell=bash
# Helpers that the benchmarks source: timing a command at its best of three
# runs, and saying figures and whether they meet their targets.
#   . "$repo_root/bench/lib/bench_helpers.sh"
# They keep their scratch files in $work, which each benchmark makes.
# shellcheck disable=SC2154  # work is the benchmark's

gnu_time=/usr/bin/time
[[ -x "$gnu_time" ]] || { echo "$(basename "$0"): $gnu_time is missing (scripts/setup installs it)" >&2; exit 1; }

# best_of_three NAME COMMAND...: runs COMMAND three times on a warm page
# cache and keeps the best wall time in microseconds in best_NAME, the largest
# peak memory in KB in peak_NAME and the last line of standard output in
# out_NAME. A run that ends with a status above $bench_worst_status (0 unless
# set: --check ends with 1 on findings) stops the benchmark with its
# standard error.
best_of_three() {
  local name="$1" best="" peak=0
  shift
  for _ in 1 2 3; do
    local start=${EPOCHREALTIME/./}  # microseconds, read without starting a process
    local status=0
    "$gnu_time" -f '%M' -o "$work/rss" "$@" >"$work/out" 2>"$work/err" || status=$?
    local elapsed=$((${EPOCHREALTIME/./} - start))
    if ((status > ${bench_worst_status:-0})); then
      echo "$(basename "$0"): $* failed with $status:" >&2
      cat "$work/err" >&2
      exit 1
    fi
    if [[ -z "$best" ]] || ((elapsed < best)); then best=$elapsed; fi
    local rss
    rss="$(tail -n1 "$work/rss")"
    if ((rss > peak)); then peak=$rss; fi
  done
  printf -v "best_$name" '%s' "$best"
  printf -v "peak_$name" '%s' "$peak"
  printf -v "out_$name" '%s' "$(tail -n1 "$work/out")"
}

seconds() { awk -v us="$1" 'BEGIN { printf "%.3f", us / 1e6 }'; }  # seconds MICROSECONDS
megabytes_of() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb * 1024 / 1e6 }'; }  # megabytes_of KB (10^6 bytes)

# verdict VALUE TARGET [at-most]: "meets" when VALUE is below TARGET (or at
# most TARGET), "MISSES" otherwise.
verdict() {
  local op="<"
  [[ "${3:-}" == at-most ]] && op="<="
  if awk -v x="$1" -v limit="$2" "BEGIN { exit !(x $op limit) }"; then echo "meets"; else echo "MISSES"; fi
}
