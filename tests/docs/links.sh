#!/usr/bin/env bash
# Every relative link of the README and the manual's pages leads somewhere:
# to a file or folder of the tree, and where it names a heading (#anchor), to
# a heading of that page as GitHub spells its anchor. Links in code blocks and
# to other sites are not followed.
#   links.sh REPO
set -u
repo=$(realpath "$1")
export LC_ALL=C

# anchors FILE: the anchor of each heading outside code blocks, one a line:
# lower case, punctuation but '-' and '_' dropped, spaces as '-'; a heading
# met again gets -1, -2, ...
anchors() {
  awk '
    /^```/ { fenced = !fenced; next }
    fenced || !/^#+ / { next }
    {
      a = tolower($0)
      sub(/^#+ /, "", a)
      gsub(/[]!"#$%&'\''()*+,.\/:;<=>?@[\\^`{|}~]/, "", a)
      gsub(/ /, "-", a)
      print (a in seen) ? a "-" seen[a] : a
      seen[a]++
    }
  ' "$1"
}

# links FILE: each link target outside code blocks and code spans, one a line.
links() {
  awk '
    /^```/ { fenced = !fenced; next }
    fenced { next }
    {
      line = $0
      gsub(/`[^`]*`/, "", line)
      while (match(line, /\]\([^) ]+\)/)) {
        print substr(line, RSTART + 2, RLENGTH - 3)
        line = substr(line, RSTART + RLENGTH)
      }
    }
  ' "$1"
}

failures=0 checked=0
for page in "$repo"/README.md "$repo"/docs/*.md; do
  name=${page#"$repo/"}
  while IFS= read -r link; do
    case "$link" in http://* | https://* | mailto:*) continue ;; esac
    checked=$((checked + 1))
    path=${link%%#*} anchor=
    [[ "$link" == *#* ]] && anchor=${link#*#}
    target=$page
    [ -n "$path" ] && target=$(dirname "$page")/$path
    if [ ! -e "$target" ]; then
      echo "$name: $link: no such file"
      failures=$((failures + 1))
    elif [ -n "$anchor" ] && ! anchors "$target" | grep -qxF -- "$anchor"; then
      echo "$name: $link: no such heading"
      failures=$((failures + 1))
    fi
  done < <(links "$page")
done

echo "$checked links checked, $failures broken"
[ "$checked" -gt 0 ] && [ "$failures" = 0 ]
