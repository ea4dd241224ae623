#!/usr/bin/env bash
# Pictures through the filter run directly (as filter_direct.sh runs it):
# each name a script may give, let in or refused. Every refused name gets the
# same words, built from the name alone, whether the file is missing, outside
# the folders, a link, a pipe or a device; the job goes on and its cell prints
# without the picture. Each name is looked up twice, by the kernel's openat2
# and by the walk kept for kernels without it, and both must answer alike.
#   picture_folders.sh CELLPRINT IMAGE_TOOL
. "$(dirname "$0")/../lib/test_helpers.sh"
cellprint=$(realpath "$1")
image_tool=$(realpath "$2")
work_folder
export CELLPRINT_FILTER_CONF=$work/filter.conf PPD=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd TMPDIR=$work
unset PRINTER
export CUPS_SERVER=/nonexistent/cups.sock

pics=$work/pictures out=$work/outside
mkdir -p "$pics/sub" "$out"
"$image_tool" bmp "$pics/red.bmp" 40 40 ff0000
cp "$pics/red.bmp" "$pics/sub/red.bmp"
cp "$pics/red.bmp" "$pics/"$'\xd1\xf7\xb8\xf2.bmp'  # "Счёт.bmp" in Windows-1251 bytes
"$image_tool" bmp "$out/green.bmp" 40 40 00ff00
ln -s "$out/green.bmp" "$pics/link-out.bmp"
ln -s red.bmp "$pics/link-in.bmp"
ln -s "$out" "$pics/dir-out"
ln -s sub "$pics/dir-in"
mkfifo "$pics/fifo.bmp"
# A device needs root to make; elsewhere its row is left out.
mknod "$pics/null.bmp" c 1 3 2>/dev/null || echo "(not root: no device in the folder, its row is left out)"
# The folder is written in filter.conf through a link, as an administrator may.
ln -s "$pics" "$work/linked-pictures"
printf 'PictureFolder %s/\n' "$work/linked-pictures" >"$CELLPRINT_FILTER_CONF"
folder=$work/linked-pictures

long_name=$(printf 'x%.0s' $(seq 5000)).bmp

# look NAME LOOKUP: prints one picture named by the bytes NAME with the
# lookup given (auto or walk); sets status, err and colour (that of the cell:
# red, green or white).
look() {
  printf 'BeginReport\nBeginCell\nWidth 40\nHeight 40\nImageStretch %s\nEndCell\nEndReport\n' "$1" >"$work/script.txt"
  rm -f "$work/out.pdf" "$work/page-1.png"
  CELLPRINT_PICTURE_LOOKUP=$2 timeout 60 "$cellprint" --cups-filter 7 someone report.txt 1 "" "$work/script.txt" \
    >"$work/out.pdf" 2>"$work/err"
  status=$?
  err=$(grep -v '^DEBUG' "$work/err" | grep -v '^INFO')
  colour=none
  pdftoppm -r 72 -png -f 1 -l 1 -singlefile "$work/out.pdf" "$work/page" 2>/dev/null || return 0
  for colour in red green; do
    [ "$("$image_tool" count "$work/page.png" "$([ $colour = red ] && echo ff0000 || echo 00ff00)")" -gt 100 ] && return 0
  done
  colour=white
}

# The refusal as the job's log gives it for the name as shown.
refused_line() {
  local text="report.txt:5: Не найден графический файл $1: not found in the print server's picture folders"
  # CUPS keeps 1900 bytes of a message; the filter cuts longer text there.
  if [ "$(printf '%s' "$text" | wc -c)" -gt 1900 ]; then text="$(printf '%s' "$text" | head -c 1900)..."; fi
  printf 'WARNING: %s' "$text"
}

# Name (printf %b escapes; FOLDER, OUT and PICS stand for the paths), the
# name as messages show it (- when as given), and what is drawn.
picture_names() {
  local name shown drawn lookup
  while IFS='|' read -r name shown drawn; do
    name=${name//FOLDER/$folder} name=${name//OUT/$out} name=${name//PICS/$pics} name=${name//LONG/$long_name}
    name=$(printf '%b' "$name")
    [ "$shown" = - ] && shown=$name
    [[ "$name" == */null.bmp && ! -c "$pics/null.bmp" ]] && continue
    for lookup in auto walk; do
      look "$name" "$lookup"
      expect "$shown ($lookup): status" "$status" 0 || return 1
      if [ "$drawn" = red ]; then
        expect "$shown ($lookup): cell" "$colour" red || return 1
        expect "$shown ($lookup): messages" "$err" "" || return 1
      else
        expect "$shown ($lookup): cell" "$colour" white || return 1
        expect "$shown ($lookup): messages" "$err" "$(refused_line "$shown")" || return 1
      fi
    done
  done <<'TABLE'
red.bmp|-|red
sub/red.bmp|-|red
./sub//red.bmp|-|red
FOLDER/red.bmp|-|red
FOLDER//sub/./red.bmp|-|red
\xd1\xf7\xb8\xf2.bmp|Счёт.bmp|red
missing.bmp|-|none
\xd1\xf7\xb8\xf2-2.bmp|Счёт-2.bmp|none
OUT/green.bmp|-|none
PICS/red.bmp|-|none
../outside/green.bmp|-|none
sub/../red.bmp|-|none
../pictures/red.bmp|-|none
link-out.bmp|-|none
link-in.bmp|-|none
dir-out/green.bmp|-|none
dir-in/red.bmp|-|none
/proc/self/cwd/red.bmp|-|none
/proc/self/root/FOLDER/red.bmp|-|none
FOLDER/../outside/green.bmp|-|none
FOLDER|-|none
FOLDER/|-|none
.|-|none
sub|-|none
sub/|-|none
red.bmp/|-|none
fifo.bmp|-|none
null.bmp|-|none
/dev/null|-|none
LONG|-|none
TABLE
}

# Where no PictureFolder is set, every name is refused with the server's
# policy, the same words whatever the name.
no_folder_refuses_alike() {
  local name
  : >"$CELLPRINT_FILTER_CONF"
  for name in red.bmp "$pics/red.bmp" /etc/passwd missing.bmp; do
    look "$name" auto
    expect "$name: messages" "$err" "WARNING: report.txt:5: Не найден графический файл $name: the print server lets scripts print no pictures (its filter.conf names no PictureFolder)" ||
      return 1
  done
}

# Folders the filter cannot look into are named with their settings line and
# the cause as the settings are read; a picture refused meanwhile names those
# lines, and a folder that can be read still gives its pictures. The filter
# runs as an unprivileged user, as CUPS runs it (root reads every folder).
unusable_folders_are_named() {
  local as=() user
  user=$(id -un)
  if [ "$(id -u)" = 0 ]; then
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    user=nobody
  fi
  local open=$work/open
  mkdir -p "$open/tmp" "$open/locked" "$open/readable"
  chmod 755 "$work" "$open" "$open/readable"
  chmod 1777 "$open/tmp"
  chmod 700 "$open/locked"
  [ "$(id -u)" = 0 ] || chmod 000 "$open/locked"
  cp "$pics/red.bmp" "$open/locked/red.bmp"
  cp "$pics/red.bmp" "$open/readable/red.bmp"
  : >"$open/plain-file"
  printf 'PictureFolder %s\nPictureFolder %s\n# a comment\nPictureFolder %s\nPictureFolder %s\n' \
    "$open/missing" "$open/locked" "$open/plain-file" "$open/readable" >"$open/filter.conf"
  chmod 644 "$open/filter.conf" "$open/readable/red.bmp"
  # A copy the other user can run wherever the build lies, and the leak
  # checker's suppressions of a sanitizer build where that user reads them.
  install -m 755 "$cellprint" "$open/cellprint"
  local lsan="" option
  local -a options
  IFS=: read -ra options <<<"${LSAN_OPTIONS:-}"
  for option in "${options[@]}"; do
    if [[ "$option" == suppressions=* ]]; then
      install -m 644 "${option#suppressions=}" "$open/lsan.supp"
      option=suppressions=$open/lsan.supp
    fi
    lsan+=${lsan:+:}$option
  done
  local warnings
  warnings="WARNING: $open/filter.conf:1: PictureFolder $open/missing does not exist
WARNING: $open/filter.conf:2: PictureFolder $open/locked cannot be read by the user the filter runs as ($user): Permission denied
WARNING: $open/filter.conf:4: PictureFolder $open/plain-file is not a folder"
  local name expected
  for name in red.bmp missing.bmp; do
    printf 'BeginReport\nBeginCell\nWidth 40\nHeight 40\nImageStretch %s\nEndCell\nEndReport\n' "$name" >"$open/script.txt"
    chmod 644 "$open/script.txt"
    CELLPRINT_FILTER_CONF=$open/filter.conf TMPDIR=$open/tmp LSAN_OPTIONS=$lsan timeout 60 "${as[@]}" "$open/cellprint" --cups-filter 7 \
      someone report.txt 1 "" "$open/script.txt" >"$open/out.pdf" 2>"$open/err"
    expect "$name: status" "$?" 0 || return 1
    expected=$warnings
    [ "$name" = red.bmp ] || expected+="
WARNING: report.txt:5: Не найден графический файл missing.bmp: not found in the print server's picture folders (the picture folders on lines 1, 2, 4 of $open/filter.conf cannot be looked into)"
    expect "$name: messages" "$(grep -v '^DEBUG' "$open/err" | grep -v '^INFO')" "$expected" || return 1
  done
}

run_case picture_names
run_case unusable_folders_are_named
run_case no_folder_refuses_alike
summary
