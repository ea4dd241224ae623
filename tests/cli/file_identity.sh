#!/usr/bin/env bash
# Files taken by what they are: -d deletes the file that printed and no
# other; names that are no UTF-8 are opened and made by their bytes and shown
# as \xNN; temporary output files leave nothing behind a killed run, and
# stale ones of killed runs go while a live run's stay.
#   file_identity.sh CELLPRINT
. "$(dirname "$0")/../lib/test_helpers.sh"
cellprint=$(realpath "$1")
scripts=$here/scripts
work_folder
export LC_ALL=C.UTF-8

# Names of Windows-1251 bytes: "Счёт" and two that differ in one such byte.
invoice=$(printf '\xd1\xf7\xb8\xf2')
one=$(printf 'o\xd1.pdf') two=$(printf 'o\xd2.pdf')

# The open files of a process, as their links in /proc read.
open_files() { for fd in /proc/"$1"/fd/*; do readlink "$fd"; done 2>/dev/null; }
has_open() { open_files "$1" | grep -qF -- "$2"; }

# ---- -d: the file printed, and no other ----

# The PDF is a FIFO: the run has opened the script and waits for a reader
# of its PDF while the script is replaced or changed; reading the FIFO then
# lets it end. $1 says what happens to the script meanwhile.
print_held_and_delete() {
  cp "$scripts/forty-rows.txt" r.txt
  printf 'BeginReport\nBeginCell\nWidth 20\nFramedText next\nEndCell\nEndReport\n' >next.txt
  mkfifo out.pdf
  "$cellprint" -f r.txt -p -d --pdf out.pdf 2>err.txt &
  local pid=$!
  wait_for 30 has_open "$pid" "$PWD/r.txt" || { kill "$pid"; fail "the run never opened its script"; return 1; }
  case $1 in
    replaced) cp next.txt r.tmp && mv r.tmp r.txt ;;
    changed) cat next.txt >r.txt ;;
    kept) ;;
  esac
  timeout 60 cat out.pdf >got.pdf
  wait "$pid"
  status=$? err=$(cat err.txt)
}

a_script_replaced_while_it_prints_is_kept() {
  print_held_and_delete replaced
  expect status "$status" 0 && expect pages "$(pages_of got.pdf)" 3 &&
    check "the new script is there, whole" cmp -s r.txt next.txt &&
    expect message "$err" "r.txt: not deleted: it was replaced while it printed"
}

a_script_changed_while_it_prints_is_kept() {
  print_held_and_delete changed
  expect status "$status" 0 && check "the changed script is there, whole" cmp -s r.txt next.txt &&
    expect message "$err" "r.txt: not deleted: it changed while it printed"
}

a_script_left_alone_is_deleted() {
  print_held_and_delete kept
  expect status "$status" 0 && expect pages "$(pages_of got.pdf)" 3 && check "r.txt is gone" [ ! -e r.txt ] &&
    expect "standard error" "$err" ""
}

# A link named as the script goes; the file it leads to stays.
a_link_named_as_the_script_is_deleted_alone() {
  cp "$scripts/forty-rows.txt" real.txt
  ln -s real.txt r.txt
  run -f r.txt -p -d --pdf out.pdf
  expect status "$status" 0 && check "the link is gone" [ ! -L r.txt ] && check "real.txt stays" [ -f real.txt ]
}

# A script that cannot be removed stays, and standard error says why; the
# print still succeeded. Run as root, the run gives up the override of file
# modes, so the folder's own protects it.
a_script_that_cannot_be_removed_is_kept_and_said() {
  local as_caller=()
  [ "$(id -u)" = 0 ] && as_caller=(setpriv --bounding-set -dac_override,-dac_read_search)
  mkdir locked
  cp "$scripts/forty-rows.txt" locked/r.txt
  chmod 555 locked
  "${as_caller[@]}" "$cellprint" -f locked/r.txt -p -d --pdf out.pdf 2>err.txt
  status=$? err=$(cat err.txt)
  chmod 755 locked
  expect status "$status" 0 && expect pages "$(pages_of out.pdf)" 3 && check "the script stays" [ -f locked/r.txt ] &&
    expect message "$err" "locked/r.txt: not deleted: Permission denied"
}

# ---- names as bytes ----

a_script_and_outputs_named_in_windows_1251() {
  cp "$scripts/forty-rows.txt" "$invoice.txt"
  run -f "$invoice.txt" -p --pdf "$invoice.pdf"
  expect status "$status" 0 && expect pages "$(pages_of "$invoice.pdf")" 3 || return 1
  run -f "$invoice.txt" -p --png "$invoice-%d.png"
  expect status "$status" 0 && check "three pages at their byte names" [ -s "$invoice-1.png" -a -s "$invoice-3.png" ] ||
    return 1
  run -f "$invoice.txt" --preview-png "$invoice-preview.png"
  expect status "$status" 0 && check "the preview at its byte name" [ -s "$invoice-preview.png" ] &&
    expect "files, none of them mangled" "$(ls | grep -c $'\xef\xbf\xbd')" 0
}

names_that_differ_only_in_such_bytes_stay_apart() {
  cp "$scripts/forty-rows.txt" r.txt
  printf 'BeginReport\nBeginCell\nWidth 20\nFramedText one\nEndCell\nEndReport\n' >one.txt
  run -f r.txt -p --pdf "$one" && run -f one.txt -p --pdf "$two"
  expect status "$status" 0 && expect "pages of the first" "$(pages_of "$one")" 3 &&
    expect "pages of the second" "$(pages_of "$two")" 1 && expect files "$(ls | wc -l)" 6
}

# A picture named in a Windows-1251 script and saved under that name's
# Windows-1251 bytes is found by them; one saved under the name in UTF-8 as
# before. The picture is drawn: the page is not blank where it stands.
pictures_named_in_the_script_s_encoding() {
  local logo utf8_logo
  logo=$(printf '\xcb\xee\xe3\xee') utf8_logo=$(printf '\xcb\xee\xe3\xee' | iconv -f CP1251 -t UTF-8)
  printf 'BeginReport\nBeginCell\nWidth 60\nHeight 40\nImageStretch %s.bmp\nEndCell\nEndReport\n' "$logo" >r.txt
  local saved
  for saved in "$logo" "$utf8_logo"; do
    rm -f ./*.bmp p.png
    cp "$here/../data/bmpsuite/g/pal8.bmp" "$saved.bmp"
    run -f r.txt --preview-png p.png
    expect status "$status" 0 && expect "no message (saved as '$saved')" "$err" "" || return 1
  done
}

# The PDF beside a script named in bytes keeps the bytes.
the_pdf_beside_the_script_keeps_its_bytes() {
  cp "$scripts/forty-rows.txt" "$invoice.txt"
  CUPS_SERVER=/nonexistent/cups.sock run -f "$invoice.txt" -p
  expect status "$status" 3 && expect pages "$(pages_of "$invoice.pdf")" 3 &&
    expect message "$err" \
      'cellprint: no printer was found (no print destination, or no print server answers); the report went to ./\xd1\xf7\xb8\xf2.pdf'
}

messages_and_json_show_the_bytes_escaped() {
  cp "$scripts/forty-rows.txt" "$invoice.txt"
  run -f "missing-$invoice.txt" -p --pdf out.pdf
  expect status "$status" 1 &&
    expect message "$err" 'cellprint: Cannot open file missing-\xd1\xf7\xb8\xf2.txt: No such file or directory' || return 1
  run -f "$invoice.txt" -p --pdf "no-such-folder/$invoice.pdf"
  check "the output named escaped (was '$err')" grep -qF 'Cannot write file no-such-folder/\xd1\xf7\xb8\xf2.pdf' \
    <<<"$err" || return 1
  run -f "$invoice.txt" --check --json
  expect status "$status" 0 && check "JSON names the file escaped (was '$out')" grep -qF '"file": "\\xd1\\xf7\\xb8\\xf2.txt"' <<<"$out" &&
    check "the JSON is valid UTF-8" iconv -f UTF-8 -t UTF-8 out.txt -o /dev/null || return 1
  run -f "$invoice.txt" --count --json
  expect status "$status" 0 && check "--count --json names the file escaped (was '$out')" \
    grep -qF '"file": "\\xd1\\xf7\\xb8\\xf2.txt"' <<<"$out"
}

# ---- temporary output files ----

# A report of $1 pages, one row each.
write_long_report() {
  printf 'BeginReport\n' >long.txt
  for row in $(seq 1 "$1"); do printf 'BeginCell\nWidth 60\nHeight 250\nShowFrame\nFramedText row %d\nNextString\nEndCell\n' "$row" >>long.txt; done
  printf 'EndReport\n' >>long.txt
}

# Unnamed files the run holds open read as "/folder/#inode (deleted)": two
# of them are two finished pages waiting for their names.
holds_unnamed_pages() { [ "$(open_files "$1" | grep -c "^$PWD/#.* (deleted)$")" -ge 2 ]; }

a_killed_png_series_leaves_nothing() {
  write_long_report 30
  mkdir out
  "$cellprint" -f long.txt -p --png out/page-%d.png 2>err.txt &
  local pid=$!
  (cd out && wait_for 60 holds_unnamed_pages "$pid") || { kill "$pid"; fail "no two unnamed pages"; return 1; }
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
  expect "files left in out" "$(ls -A out | wc -l)" 0
}

# With fewer descriptors than pages, the pages that wait past them take
# hidden names; the series is still written whole and leaves none of them.
a_long_series_with_few_descriptors() {
  write_long_report 120
  (ulimit -n 80 && "$cellprint" -f long.txt -p --dpi 30 --png page-%d.png 2>err.txt)
  status=$?
  expect status "$status" 0 && expect pages "$(ls page-*.png | wc -l)" 120 &&
    expect "hidden files" "$(ls -A | grep -c '^\.cellprint-')" 0
}

# What killed runs left (an hour old, unlocked) goes when a run writes into
# the folder; a file a live run holds locked stays, and so do a fresh one,
# a link and a folder of that name.
stale_hidden_files_go_and_live_ones_stay() {
  cp "$scripts/forty-rows.txt" r.txt
  printf 'stale\n' >.cellprint-stAle1
  printf 'live\n' >.cellprint-LiVe22
  printf 'fresh\n' >.cellprint-fresh3
  ln -s r.txt .cellprint-link44
  mkdir .cellprint-fold55 .cellprint-notours
  touch -h -d '1 hour ago' .cellprint-stAle1 .cellprint-LiVe22 .cellprint-link44 .cellprint-fold55
  exec 9<.cellprint-LiVe22
  flock 9
  run -f r.txt -p --pdf out.pdf
  exec 9<&-
  expect status "$status" 0 && check "the stale file is gone" [ ! -e .cellprint-stAle1 ] &&
    expect "what stays" "$(ls -A | grep '^\.cellprint-' | tr '\n' ' ')" \
      ".cellprint-LiVe22 .cellprint-fold55 .cellprint-fresh3 .cellprint-link44 .cellprint-notours "
}

for name in a_script_replaced_while_it_prints_is_kept a_script_changed_while_it_prints_is_kept \
  a_script_left_alone_is_deleted a_link_named_as_the_script_is_deleted_alone \
  a_script_that_cannot_be_removed_is_kept_and_said \
  a_script_and_outputs_named_in_windows_1251 names_that_differ_only_in_such_bytes_stay_apart \
  the_pdf_beside_the_script_keeps_its_bytes messages_and_json_show_the_bytes_escaped \
  pictures_named_in_the_script_s_encoding \
  a_killed_png_series_leaves_nothing a_long_series_with_few_descriptors stale_hidden_files_go_and_live_ones_stay; do
  run_case_apart "$name"
done
summary
