#!/usr/bin/env bash
# A report with a page header, a page footer and page numbers, printed as a
# PDF and read back: every page carries its header and footer with its own
# number and the page count, every row of the report is printed exactly
# once, and none lies under the header or the footer.
#   page_blocks_pdf.sh CELLPRINT
. "$(dirname "$0")/../lib/test_helpers.sh"
cellprint=$(realpath "$1")
enter_work_folder

rows=120
{
  echo BeginReport
  printf 'BeginPageHeader\nBeginCell\nWidth 60\nHeight 12\nShowFrame\nText HEAD page {page} of {pages}\nNextString\nEndCell\nEndPageHeader\n'
  printf 'BeginPageFooter\nBeginCell\nWidth 60\nHeight 10\nText FOOT {page}/{pages}\nNextString\nEndCell\nEndPageFooter\n'
  for r in $(seq -w 1 $rows); do
    printf 'BeginCell\nWidth 40\nHeight 7\nShowFrame\nText row-%s\nNextString\nEndCell\n' "$r"
  done
  echo EndReport
} >report.txt

pages=$("$cellprint" --count -f report.txt --pdf out.pdf)
"$cellprint" -f report.txt -p --pdf out.pdf || fail "the print failed"

printed_as_counted() {
  expect "pages printed" "$(pdfinfo out.pdf | sed -n 's/^Pages:[[:space:]]*//p')" "$pages" &&
    check "three pages or more, not $pages" [ "$pages" -ge 3 ]
}

# page_carries_its_blocks P: the header and footer with P and the page count,
# and rows of the report only between the header's bottom and the footer's top.
page_carries_its_blocks() {
  local p=$1 text placed
  text=$(pdftotext -f "$p" -l "$p" -layout out.pdf -)
  placed=$(pdftotext -f "$p" -l "$p" -bbox out.pdf - | awk -F'"' '
    /<word/ { word = $0; sub(/.*">/, "", word); sub(/<.*/, "", word)
              if (word == "HEAD") headBottom = $8; else if (word == "FOOT") footTop = $4
              else if (word ~ /^row-/) { n++; top[n] = $4; bottom[n] = $8 } }
    END { outside = 0
          for (i = 1; i <= n; i++) if (top[i] + 0 < headBottom + 0 || bottom[i] + 0 > footTop + 0) outside++
          print n, outside }')
  expect "headers" "$(grep -c "HEAD page $p of $pages\$" <<<"$text")" 1 &&
    expect "footers" "$(grep -c "FOOT $p/$pages\$" <<<"$text")" 1 &&
    check "rows on the page" [ "${placed%% *}" -gt 0 ] &&
    expect "rows under the header or the footer" "${placed#* }" 0
}

every_row_once() {
  local printed
  printed=$(pdftotext out.pdf - | grep -o 'row-[0-9]*' | sort)
  expect "rows printed" "$(wc -l <<<"$printed")" $rows &&
    expect "rows printed twice" "$(uniq -d <<<"$printed" | wc -l)" 0 &&
    expect "the last row" "$(tail -1 <<<"$printed")" "row-$rows"
}

run_case printed_as_counted
for ((p = 1; p <= pages; p++)); do run_case page_carries_its_blocks $p; done
run_case every_row_once
summary
