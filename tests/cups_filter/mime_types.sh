#!/usr/bin/env bash
# How the print server types a document with cellprint's MIME rules, without
# a server: cupsfilter reads the machine's MIME files and share/cups's from a
# folder of its own. Every example and gallery script, in every form a script
# comes in, is a report script and goes through cellprinttopdf; a text that
# only mentions BeginReport stays text/plain for CUPS's own text filters.
#   mime_types.sh
# cupsd never sets its character type, so its patterns match bytes:
# cupsfilter runs in the C locale to type as it does (in a UTF-8 locale a
# pattern does not step over a Windows-1251 remark).
. "$(dirname "$0")/../lib/test_helpers.sh"
repo=$(cd "$here/../.." && pwd)
work_folder
export LC_ALL=C
script_type=application/vnd.cellprint-script

# cupsfilter's folders: the MIME files in DataDir/mime, the filters in
# ServerBin/filter (the machine's and cellprinttopdf), an empty ServerRoot.
mkdir -p "$work/etc" "$work/share/mime" "$work/bin/filter" "$work/cases"
cp /usr/share/cups/mime/*.types /usr/share/cups/mime/*.convs "$repo"/share/cups/cellprint.{types,convs} "$work/share/mime/"
# A type nothing converts to: asked for it, cupsfilter names the type it found.
echo 'application/x-typing-probe' >"$work/share/mime/probe.types"
ln -s /usr/lib/cups/filter/* "$work/bin/filter/"
sed "s|@CELLPRINT_PROGRAM@|/nonexistent/cellprint|" "$repo/share/cups/cellprinttopdf.in" >"$work/bin/filter/cellprinttopdf"
chmod 755 "$work/bin/filter/cellprinttopdf"
printf 'ServerRoot %s\nDataDir %s\nServerBin %s\n' "$work/etc" "$work/share" "$work/bin" >"$work/cups-files.conf"

typed_as() {  # typed_as FILE: the detected type, or "none"
  local answer
  answer=$(cupsfilter -c "$work/cups-files.conf" --list-filters -m application/x-typing-probe "$1" 2>&1)
  case "$answer" in
    *"No filter to convert from "*) answer=${answer#*No filter to convert from } && echo "${answer%% to *}" ;;
    *"Unable to determine MIME type"*) echo none ;;
    *) echo "cupsfilter: $answer" ;;
  esac
}

# chain_of FILE: the filters that make a PDF of it, on one line.
chain_of() { cupsfilter -c "$work/cups-files.conf" --list-filters -m application/pdf "$1" 2>&1 | tr '\n' ' '; }

is_typed() {  # is_typed LABEL FILE TYPE
  expect "$1: type" "$(typed_as "$2")" "$3"
}

# prints_as LABEL FILE TYPE: FILE is of TYPE, and a script goes through
# cellprinttopdf, a text through CUPS's own filters.
prints_as() {
  local label=$1 file=$2 want=$3 chain
  is_typed "$label" "$file" "$want" || return 1
  chain=$(chain_of "$file")
  case "$want" in
    "$script_type") [[ "$chain" == *cellprinttopdf* ]] ;;
    *) [ -n "$chain" ] && [[ "$chain" != *cellprinttopdf* ]] ;;
  esac || { echo "  $label: printed through '$chain'"; return 1; }
}

# ---- every example in every form ----

# as_utf8 FILE: its text in UTF-8 with LF line ends and no byte-order mark;
# a file that is no UTF-8 is Windows-1251, as cellprint reads it.
as_utf8() {
  local text=$work/utf8
  sed '1s/^\xef\xbb\xbf//; s/\r$//' "$1" >"$text"
  if iconv -f UTF-8 -t UTF-8 "$text" >/dev/null 2>&1; then cat "$text"; else iconv -f WINDOWS-1251 -t UTF-8 "$text"; fi
}

crlf() { sed 's/$/\r/'; }
bom() { printf '\xef\xbb\xbf'; cat; }
cp1251() { iconv -c -f UTF-8 -t WINDOWS-1251; }

# write_form FORM FILE OUT: the script FILE as it may come from a program.
write_form() {
  local form=$1 file=$2 out=$3
  case "$form" in
    lf) as_utf8 "$file" | cp1251 >"$out" ;;
    crlf) as_utf8 "$file" | cp1251 | crlf >"$out" ;;
    cr) as_utf8 "$file" | cp1251 | tr '\n' '\r' >"$out" ;;
    utf8) as_utf8 "$file" >"$out" ;;
    utf8-bom) as_utf8 "$file" | bom >"$out" ;;
    utf8-bom-crlf) as_utf8 "$file" | crlf | bom >"$out" ;;
    # Lines before BeginReport: remarks and a title, in the script's code page.
    preamble)
      { printf '# made by the accounts program\n; run of 18.12.2026\nСчёт за декабрь\n\n'; as_utf8 "$file"; } |
        cp1251 | crlf >"$out" ;;
    # Remarks and blank lines between BeginReport and its first command.
    remarks-after)
      as_utf8 "$file" | sed '0,/^BeginReport$/s//BeginReport\n\n; счёт за декабрь\n\/\/ rows of the invoice\n\t# cells/' |
        cp1251 | crlf >"$out" ;;
  esac
}

forms="lf crlf cr utf8 utf8-bom utf8-bom-crlf preamble remarks-after"

each_form_is_a_script() {
  local file=$1 form out failures=0
  prints_as shipped "$file" "$script_type" || failures=1
  for form in $forms; do
    out=$work/cases/$(basename "$file" .txt).$form.txt
    write_form "$form" "$file" "$out"
    is_typed "$form" "$out" "$script_type" || failures=$((failures + 1))
  done
  [ "$failures" -eq 0 ]
}

cd "$repo" || exit 1
for example in examples/*.txt examples/gallery/*.txt; do
  [ "${example##*/}" = CMakeLists.txt ] && continue
  run_case each_form_is_a_script "$example"
done

# ---- small scripts and texts that mention the keyword ----

# The least a script can be, the edges of a BeginReport line and what may
# stand before its first command; and texts that show the keyword without
# being a script, which stay text/plain. A file is the printf of its format
# (after the one blank that follows the bar).
small_files() {
  local want name format failures=0
  while IFS='|' read -r want name format; do
    want=${want// /} name=${name// /} format=${format# }
    [ "$want" = script ] && want=$script_type
    # shellcheck disable=SC2059 # the table's formats are printf's
    printf "$format" >"$work/cases/$name.txt"
    is_typed "$name" "$work/cases/$name.txt" "$want" || failures=$((failures + 1))
  done <<'TABLE'
script | empty-report       | BeginReport\nEndReport\n
script | remark-then-end    | BeginReport\r\n; nothing yet\r\nEndReport\r\n
script | bom-then-keyword   | \xef\xbb\xbfBeginReport\r\nBeginCell\r\n
script | indented           | \tBeginReport \t\n\n   TextSizeGlobal 9\n
script | three-spaces       |    BeginReport\nPenSizeGlobal 2\n
script | lone-cr-lines      | Account 12\rBeginReport\rWidth 30\r
script | cp1251-remarks     | \xd1\xf7\xb8\xf2\r\nBeginReport\r\n; \xd1\xf7\xb8\xf2 \xb9 12\r\n\r\n// \xf1\xf2\xf0\xee\xea\xe8\r\nImageDraw logo.bmp\r\n
script | page-header-first  | BeginReport\nBeginPageHeader\n
text/plain | e-mail             | Hello,\n\nthe report starts at the line\nBeginReport\n\nRegards,\nAnna\n
text/plain | prose-after        | Notes\nBeginReport\nThis line is prose; a command only follows.\nWidth 4\n
text/plain | remark-then-prose  | BeginReport\n# the cells:\nthey follow below\nBeginCell\n
text/plain | keyword-last       | Start scripts with\nBeginReport
text/plain | keyword-with-value | BeginReport now\nBeginCell\n
text/plain | lowercase-command  | BeginReport\nbegincell\n
text/plain | markdown-indented  | An example:\n\n    BeginReport\n    BeginCell\n
text/plain | markdown-fenced    | # Scripts\n\n```\nBeginReport\nBeginCell\n```\n
none       | empty-file         |
TABLE
  [ "$failures" -eq 0 ]
}

# The documents about scripts, which show real scripts in their examples:
# the README, the examples' README and every page of the manual.
documents_stay_text() {
  local failures=0 doc
  for doc in README.md examples/README "$repo"/docs/*.md; do
    doc=${doc#"$repo/"}
    prints_as "$doc" "$repo/$doc" text/plain || failures=$((failures + 1))
  done
  [ "$failures" -eq 0 ]
}

# Only the bytes CUPS reads for typing count (4096, or 8192 in later CUPS): a
# script whose BeginReport comes after 9500 bytes of notes is typed as text.
beyond_the_typed_bytes() {
  local file=$work/cases/far.txt
  { for _ in $(seq 1 170); do printf 'a line of notes that are no commands, sixty bytes long.\n'; done
    cat "$repo/examples/invoice.txt"; } >"$file"
  is_typed far "$file" text/plain
}

run_case small_files
run_case documents_stay_text
run_case beyond_the_typed_bytes
summary
