#!/usr/bin/env bash
# The files a run writes take their names only when they are complete: a run
# that fails leaves earlier files of those names byte for byte and nothing of
# its own. The PDF beside the script replaces a link of its name instead of
# writing through it, and never replaces the script; a link the user names
# with --pdf is written through and stays.
#   output_files.sh CELLPRINT
. "$(dirname "$0")/../lib/test_helpers.sh"
cellprint=$(realpath "$1")
scripts=$here/scripts
work_folder
skipped=0

# The runs' output is kept outside the case's folder, whose entries the cases count.
run_files=$work

# No print server answers on a socket that does not exist: the print goes to
# the PDF beside the script.
without_printer() { CUPS_SERVER=$work/no-print-server.sock "$@"; }

# The folder's entries, hidden ones too, on one line.
entries() { ls -A "${1:-.}" | tr '\n' ' ' | sed 's/ $//'; }

# Forty framed rows on three pages, then a cell with a bad number on page 3:
# the print fails after two pages are done.
write_failing_script() {
  sed '$d' "$scripts/forty-rows.txt" >"$1"
  printf 'BeginCell\nWidth 20\nHeight 10\nTextSizeLocal 1x\nEndCell\nEndReport\n' >>"$1"
}

# pdf_info FILE FIELD: one field of what pdfinfo says of FILE.
pdf_info() { pdfinfo "$1" 2>/dev/null | sed -n "s/^$2:[[:space:]]*//p"; }

# A PDF, given with --pdf or beside the script, is titled with the script's
# file name, made by "cellprint VERSION", and dated.
pdfs_say_what_they_are() {
  local version
  version=$("$cellprint" --version)
  cp "$scripts/forty-rows.txt" report.txt
  run -f report.txt -p --pdf given.pdf
  without_printer run -f report.txt -p
  local pdf
  for pdf in given.pdf report.pdf; do
    expect "$pdf: title" "$(pdf_info "$pdf" Title)" report.txt &&
      expect "$pdf: creator" "$(pdf_info "$pdf" Creator)" "$version" &&
      check "$pdf: a creation date" [ -n "$(pdf_info "$pdf" CreationDate)" ] || return 1
  done
}

# report.pdf is a link planted beside the script: the PDF takes the link's
# place, and the file it led to is not touched.
fallback_pdf_replaces_a_link() {
  cp "$scripts/forty-rows.txt" report.txt
  mkdir elsewhere
  printf 'not to be overwritten\n' >elsewhere/precious
  cp elsewhere/precious "$work/precious"
  ln -s elsewhere/precious report.pdf
  without_printer run -f report.txt -p
  check "exit status 3 (was $status, '$err')" [ "$status" = 3 ] &&
    check "the link's file is untouched" cmp -s elsewhere/precious "$work/precious" &&
    check "report.pdf is no longer a link" [ ! -L report.pdf ] &&
    check "report.pdf is the report's 3 pages (has '$(pages_of report.pdf)')" [ "$(pages_of report.pdf)" = 3 ] &&
    check "nothing else in the folder (has '$(entries)')" [ "$(entries)" = "elsewhere report.pdf report.txt" ]
}

# A script whose PDF would have its own name, as the file system sees it:
# named *.pdf itself, or reached through a link named *.pdf. The script is
# kept and the PDF is its whole name with ".pdf" added.
fallback_pdf_never_replaces_its_script() {
  local script=$1
  cp "$scripts/forty-rows.txt" "$work/script"
  if [ "$script" = alias.pdf ]; then
    cp "$work/script" real.txt
    ln -s real.txt alias.pdf
  else
    cp "$work/script" "$script"
  fi
  without_printer run -f "$script" -p
  check "exit status 3 (was $status, '$err')" [ "$status" = 3 ] &&
    check "the script, through its link if it has one, keeps its bytes" cmp -s "$script" "$work/script" &&
    check "standard error names $script.pdf (was '$err')" grep -qF "went to ./$script.pdf" <<<"$err" &&
    check "$script.pdf is the report's 3 pages" [ "$(pages_of "$script.pdf")" = 3 ]
}

# A print that fails on page 3 leaves the PDF or the PNG pages of a run
# before it byte for byte, and no file of its own.
failed_print_keeps_earlier_files() {
  local kind=$1 before
  write_failing_script report.txt
  printf 'earlier PDF\n' >out.pdf
  printf 'earlier page 1\n' >page-1.png
  printf 'earlier page 2\n' >page-2.png
  cp out.pdf page-1.png page-2.png "$work/"
  before=$(entries)
  if [ "$kind" = pdf ]; then run -f report.txt -p --pdf out.pdf; else run -f report.txt -p --png page-%d.png; fi
  check "exit status 1 (was $status)" [ "$status" = 1 ] &&
    check "the bad number is reported (was '$err')" grep -q "report.txt:.*'1x' is not a valid integer value" <<<"$err" &&
    check "out.pdf is the earlier one" cmp -s out.pdf "$work/out.pdf" &&
    check "page-1.png is the earlier one" cmp -s page-1.png "$work/page-1.png" &&
    check "page-2.png is the earlier one" cmp -s page-2.png "$work/page-2.png" &&
    check "no file is left behind (has '$(entries)')" [ "$(entries)" = "$before" ]
}

# --pdf names a link to a file in another folder: the file gets the report
# and the link stays. A failed print leaves both as they were.
pdf_through_a_link() {
  cp "$scripts/forty-rows.txt" report.txt
  write_failing_script failing.txt
  mkdir kept
  printf 'earlier PDF\n' >kept/real.pdf
  cp kept/real.pdf "$work/real.pdf"
  ln -s kept/real.pdf out.pdf
  run -f failing.txt -p --pdf out.pdf
  check "the failed print's exit status is 1 (was $status)" [ "$status" = 1 ] &&
    check "the failed print keeps the link" [ "$(readlink out.pdf)" = kept/real.pdf ] &&
    check "the failed print keeps the file" cmp -s kept/real.pdf "$work/real.pdf" || return 1
  run -f report.txt -p --pdf out.pdf
  check "exit status 0 (was $status, '$err')" [ "$status" = 0 ] &&
    check "out.pdf is still the link" [ "$(readlink out.pdf)" = kept/real.pdf ] &&
    check "the linked file is the report's 3 pages" [ "$(pages_of kept/real.pdf)" = 3 ] &&
    check "nothing else in either folder (has '$(entries)' and '$(entries kept)')" \
      [ "$(entries) / $(entries kept)" = "failing.txt kept out.pdf report.txt / real.pdf" ]
}

# /dev/stdout leads through /proc to a pipe: it is written as it is.
pdf_to_standard_output() {
  cp "$scripts/forty-rows.txt" report.txt
  "$cellprint" -f report.txt -p --pdf /dev/stdout 2>"$work/err" | cat >piped.pdf
  check "the pipe carries the report's 3 pages ('$(cat "$work/err")')" [ "$(pages_of piped.pdf)" = 3 ]
}

# ---- a full disk ----

# A tmpfs in a mount namespace of the case's own: mounting one needs root,
# as the tests have in CI.
can_mount_tmpfs() {
  mkdir -p "$work/probe"
  unshare --mount sh -c 'mount -t tmpfs -o size=64k tmpfs "$1"' sh "$work/probe" 2>/dev/null
}

# on_small_disk COMMAND...: runs COMMAND in a fresh folder on a tmpfs of
# 512 KiB that only it sees.
on_small_disk() {
  local dir
  dir=$(mktemp -d "$work/disk.XXXXXX")
  unshare --mount bash -c 'mount -t tmpfs -o size=512k tmpfs "$1" && cd "$1" && shift && "$@"' bash "$dir" "$@"
}

# disk_full_message TEXT NAME: TEXT is the one line that says NAME could not
# be written to a full disk: the output's fault, never a script line's.
disk_full_message() {
  [ "$1" = "cellprint: Cannot write file $2: No space left on device" ]
}

# The disk fills up while the output is written: the earlier file of its
# name stays byte for byte and nothing is left behind.
full_disk_keeps_the_earlier_file() {
  local kind=$1 name args
  case $kind in
    pdf) name=out.pdf args=(-p --pdf out.pdf) ;;
    png) name=page-1.png args=(-p --png page-%d.png) ;;
    preview) name=preview.png args=(--preview-png preview.png --pdf unused.pdf) ;;
  esac
  cp "$scripts/forty-rows.txt" report.txt
  printf 'earlier %s\n' "$name" >"$name"
  cp "$name" "$work/earlier"
  dd if=/dev/zero of=filler bs=4k 2>/dev/null  # ends when the disk is full
  local before
  before=$(entries)
  run -f report.txt "${args[@]}"
  check "exit status 1 (was $status)" [ "$status" = 1 ] &&
    check "one message: the disk is full (was '$err')" disk_full_message "$err" "$name" &&
    check "$name is the earlier one" cmp -s "$name" "$work/earlier" &&
    check "no file is left behind (has '$(entries)')" [ "$(entries)" = "$before" ]
}

run_case_apart pdfs_say_what_they_are
run_case_apart fallback_pdf_replaces_a_link
run_case_apart fallback_pdf_never_replaces_its_script weird.pdf
run_case_apart fallback_pdf_never_replaces_its_script alias.pdf
run_case_apart failed_print_keeps_earlier_files pdf
run_case_apart failed_print_keeps_earlier_files png
run_case_apart pdf_through_a_link
run_case_apart pdf_to_standard_output
if can_mount_tmpfs; then
  export -f run check pages_of entries disk_full_message full_disk_keeps_the_earlier_file
  export cellprint scripts work run_files
  for kind in pdf png preview; do
    verdict "full_disk_keeps_the_earlier_file $kind (on a tmpfs)" on_small_disk full_disk_keeps_the_earlier_file "$kind"
  done
else
  echo "skip full_disk_keeps_the_earlier_file: no tmpfs can be mounted here (unshare --mount needs root)"
  skipped=$((skipped + 3))
fi
echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
