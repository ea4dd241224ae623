#!/usr/bin/env bash
# -d against a caller that renames new scripts over the printed one just as
# the print ends: RUNS prints with -d into a FIFO, each raced by rename_racer,
# which flickers the script's name between the printed script and files of
# its own until the run ends. No racer file may ever be lost; the printed
# script is gone exactly when standard error says nothing; nothing is left
# under -d's private names; a file -d could not put back is where standard
# error says it is.
#   delete_race.sh CELLPRINT RENAME_RACER RUNS
. "$(dirname "$0")/../lib/test_helpers.sh"
cellprint=$(realpath "$1")
racer=$(realpath "$2")
runs=$3
printed=$here/../cli/scripts/forty-rows.txt
work_folder
export LC_ALL=C.UTF-8
shopt -s nullglob

deleted=0 kept=0 set_aside=0

holds_the_printed_script() {
  local file
  for file in * .[!.]*; do [ -f "$file" ] && cmp -s "$file" "$printed" && return 0; done
  return 1
}

# race N: one print raced in a fresh folder; says what went wrong.
race() {
  local dir=$work/run-$1
  mkdir "$dir" && cd "$dir" || return 1
  cp "$printed" r.txt
  mkfifo out.pdf
  "$cellprint" -f r.txt -p -d --pdf out.pdf 2>err.txt &
  local pid=$!
  "$racer" out.pdf r.txt "$pid" >racer.txt
  local raced=$?
  wait "$pid"
  local status=$? err
  err=$(cat err.txt)
  [ "$status" = 0 ] || { echo "exit $status: $err"; return 1; }
  [ "$raced" = 0 ] || { echo "racer exit $raced: $(cat racer.txt)"; return 1; }
  local private=(.*.cellprint-delete-*)
  [ ${#private[@]} = 0 ] || { echo "left behind: ${private[*]}"; return 1; }
  case $err in
    "")
      holds_the_printed_script && { echo "no message, yet the printed script is still there"; return 1; }
      deleted=$((deleted + 1)) ;;
    "r.txt: not deleted: it was replaced while it printed")
      kept=$((kept + 1)) ;;
    "r.txt: not deleted: it was replaced while it printed; another file has taken its name since, so it was left as ./r.txt.cellprint-kept-"*)
      local left=${err##* left as ./}
      if ! { [ -f "$left" ] && grep -q '^racer ' "$left"; }; then
        echo "no racer file at $left"
        return 1
      fi
      set_aside=$((set_aside + 1)) ;;
    *) echo "message: '$err'"; return 1 ;;
  esac
  if [ -n "$err" ] && ! holds_the_printed_script; then
    echo "'$err', yet the printed script is gone"
    return 1
  fi
  cd "$work" && rm -rf "$dir"
}

started=$SECONDS
for n in $(seq 1 "$runs"); do
  if ! race "$n" >"$work/problem.txt"; then
    fail "run $n: $(cat "$work/problem.txt")"
    cd "$work" || exit 1
  fi
done
[ "$failed" = 0 ] &&
  echo "ok   $runs raced prints in $((SECONDS - started)) s, no racer file lost: $deleted deleted, $kept kept (replaced), $set_aside left aside" &&
  passed=$((passed + 1))
summary
