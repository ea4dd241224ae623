#!/usr/bin/env bash
# The test print server's folder lies in a shared place (/tmp): cups_env.sh
# never uses one that is a link, that another user made, or that holds files
# it did not put there, and leaves such a folder and what it holds alone.
# Each server numbers its jobs from the time of day, so two servers in turn
# do not hand out the same job numbers.
#   server_folder.sh
. "$(dirname "$0")/../lib/test_helpers.sh"
work_folder
chmod 755 "$work"

# A link and another user's folder look like a test print server's (they
# hold its mark): only their kind makes start refuse them.
# refused FOLDER: start is refused there, no server runs, and the folder's
# file "keep" is still there.
refused() {
  local out
  if out=$(CUPS_SERVER="$1/cups.sock" "$here/cups_env.sh" start 2>&1); then
    echo "  start was not refused: $out"
    CUPS_SERVER="$1/cups.sock" "$here/cups_env.sh" stop >/dev/null
    return 1
  fi
  check "no server in $1" [ ! -e "$1/cupsd.pid" ] &&
    check "the folder's file is kept" [ -e "$1/keep" ]
}

a_link() {
  mkdir "$work/target" && touch "$work/target/keep" "$work/target/test-print-server" && ln -s "$work/target" "$work/link"
  refused "$work/link"
}

another_users() {
  mkdir "$work/theirs" && touch "$work/theirs/keep" "$work/theirs/test-print-server" && chown nobody "$work/theirs"
  refused "$work/theirs"
}

foreign_files() {
  mkdir "$work/foreign" && touch "$work/foreign/keep"
  refused "$work/foreign"
}

# The next job number of a server configured now, as it writes it.
next_job_id() { sed -n 's/^NextJobId //p' "$(cupsd_folder "$1")/cache/job.cache"; }

job_numbers_apart() {
  cupsd_configure "$work/one/cups.sock" && sleep 1.1 && cupsd_configure "$work/two/cups.sock" || return 1
  local one two
  one=$(next_job_id "$work/one/cups.sock") two=$(next_job_id "$work/two/cups.sock")
  check "job numbers start far from 1 ($one)" [ "$one" -gt 1000 ] &&
    check "a later server starts a thousand further on ($one, $two)" [ "$two" -ge $((one + 1000)) ]
}

run_case a_link
run_case another_users
run_case foreign_files
run_case job_numbers_apart
summary
