#!/usr/bin/env bash
# Runs a table of command-line cases against cellprint; case_table.sh beside
# this file tells the table's format.
#   run_table.sh [OPTION...] CELLPRINT TABLE [LABEL]     (LABEL: that case alone)
#
#   --files DIR         each case's folder starts as a copy of DIR
#   --source FILE       functions for the table's setups
#   --set NAME=VALUE    $NAME in the table stands for VALUE
#   --small SETUP       the small script that "mem +MB" is measured against
#   --count-and-print   each case is counted and printed (see case_table.sh)
#   --as-caller         as root, without the override of file modes
. "$(dirname "$0")/test_helpers.sh"
. "$here/case_table.sh"
sources=()
while [[ "${1:-}" == --* ]]; do
  case "$1" in
    --files) table_files=$(realpath "$2") && shift ;;
    --source) sources+=("$(realpath "$2")") && shift ;;
    --set) printf -v "${2%%=*}" '%s' "${2#*=}" && shift ;;
    --small) table_small_setup=$2 && shift ;;
    --count-and-print) table_count_and_print=1 ;;
    --as-caller) table_as_caller=1 ;;
    *) echo "run_table.sh: unknown option $1" >&2 && exit 2 ;;
  esac
  shift
done
[ $# -ge 2 ] || { echo "usage: run_table.sh [OPTION...] CELLPRINT TABLE [LABEL]" >&2; exit 2; }
cellprint=$(realpath "$1") table=$2 table_only=${3:-}
# shellcheck disable=SC1090  # the files the options name
for file in ${sources[@]+"${sources[@]}"}; do . "$file"; done
work_folder

run_table "$table"
[ $((passed + failed)) -gt 0 ] || fail "no case ran"
summary
