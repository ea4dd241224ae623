#!/usr/bin/env bash
# Runs the command-line cases of a table file against the cellprint binary.
# Each case is four lines: the name; the arguments (split by the shell, run
# from the scripts folder); the expected exit status; the expected standard
# error ("-" when anything goes). A fifth line, the expected standard output,
# follows; cases are separated by blank lines. "\n" in an expected text
# stands for a line break; an expected standard error ending in "..." only
# has to begin the actual one.
set -u
binary=$1 table=$2 only=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
failed=0 ran=0

check_case() {
  local name=$1 args=$2 status=$3 err=${4//\\n/$'\n'} out=${5//\\n/$'\n'}
  [ -n "$only" ] && [ "$only" != "$name" ] && return
  ran=$((ran + 1))
  local got_out got_err got_status
  got_out=$(cd "$here/scripts" && eval "\"$binary\" $args" 2>/tmp/cellprint-cli-err.$$)
  got_status=$?
  got_err=$(cat /tmp/cellprint-cli-err.$$)
  rm -f /tmp/cellprint-cli-err.$$
  local problems=""
  [ "$got_status" = "$status" ] || problems+=" exit $got_status, expected $status;"
  [ "$got_out" = "$out" ] || problems+=" stdout '$got_out', expected '$out';"
  if [ "$err" != "-" ]; then
    if [[ "$err" == *... ]]; then
      [[ "$got_err" == "${err%...}"* ]] || problems+=" stderr '$got_err', expected it to begin '${err%...}';"
    else
      [ "$got_err" = "$err" ] || problems+=" stderr '$got_err', expected '$err';"
    fi
  fi
  if [ -n "$problems" ]; then
    echo "FAIL $name:$problems"
    failed=$((failed + 1))
  else
    echo "ok   $name"
  fi
}

fields=()
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in \#*) continue ;; esac
  if [ -z "$line" ]; then
    [ ${#fields[@]} -ge 4 ] && check_case "${fields[0]}" "${fields[1]}" "${fields[2]}" "${fields[3]}" "${fields[4]:-}"
    fields=()
  else
    fields+=("$line")
  fi
done < "$table"
[ ${#fields[@]} -ge 4 ] && check_case "${fields[0]}" "${fields[1]}" "${fields[2]}" "${fields[3]}" "${fields[4]:-}"

if [ "$ran" -eq 0 ]; then echo "no case ran"; exit 1; fi
[ "$failed" -eq 0 ]
