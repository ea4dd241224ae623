# shellcheck shell=bash
# The files of one hostile case: the cell script a case line stands in, the
# pictures and other files the lines name, and the whole scripts of the
# large ones. Sourced; make_fixtures reads $BMP, the BMP suite's folder.

# The cell script of every case that is one line: two cells, the hostile
# line as line 8 of the first, after its settings and text and before its
# "EndCell" on line 10; the second cell shows that the walk went on.
write_cell_script() {  # write_cell_script FILE LINE
  {
    printf 'BeginReport\nBeginCell\nWidth 60\nHeight 20\nShowFrame\nAlign Center\nFramedText Hostile\n'
    printf '%b\n' "$2"
    printf 'NextString\nEndCell\nBeginCell\nWidth 60\nHeight 20\nText second\nEndCell\nEndReport\n'
  } >"$1"
}

# Files the picture lines name, in every case folder.
make_fixtures() {
  mkdir dir.bmp
  cp "$BMP/g/rgb24.bmp" good.bmp
  cp good.bmp locked.bmp
  chmod 000 locked.bmp
  printf 'a file, not a folder\n' >notdir
  cp good.bmp "$(printf 'pic\xff.bmp')"
}

# ---- the setups of the hostile tables: each makes the fixtures first ----

fixtures_once() { [ -e good.bmp ] || make_fixtures; }

# cell LINE: the cell script with LINE as line 8 ("\n" more lines, "\0" a
# NUL, "\xff" a byte, read by printf %b). $PICTURE is the line's words after
# the first: the picture a picture line names.
cell() {
  fixtures_once && write_cell_script case.txt "$1"
  PICTURE=${1#* }
}

made() { fixtures_once && "make_$1"; }  # made NAME: the whole script that make_NAME writes

# Three pages of rows, then a gigabyte of lines that are no commands with a
# cell every megabyte that ends no row, then a last cell: few pages, many lines.
make_gigabyte_script() {
  local row='BeginCell\r\nWidth 100\r\nHeight 20\r\nShowFrame\r\nFramedText row\r\nNextString\r\nEndCell\r\n'
  {
    printf 'BeginReport\r\n'
    for _ in $(seq 1 30); do printf "$row"; done
  } >case.txt
  # One megabyte: a cell that ends no row, then whole lines of plain words.
  local filler='plain words and no command: width 20, nextstring, endreport, beginreport 1, Text\r\n'
  {
    printf 'BeginCell\r\nWidth 0\r\nHeight 20\r\nText .\r\nEndCell\r\n'
    for _ in $(seq 1 $(((1 << 20) / ${#filler}))); do printf "$filler"; done
  } >chunk.txt
  local chunk
  chunk=$(stat -c %s chunk.txt)
  for _ in $(seq 1 $(((1 << 30) / chunk + 1))); do cat chunk.txt; done >>case.txt
  rm chunk.txt
  printf 'BeginCell\r\nWidth 100\r\nHeight 20\r\nText the-last-line-of-a-gigabyte\r\nEndCell\r\nEndReport\r\n' >>case.txt
}

hundred_megabytes_of() { head -c 100000000 /dev/zero | tr '\0' "$1"; }

make_long_command_line() {
  { printf 'BeginReport\nBeginCell\nWidth 60\nHeight 20\nText '; hundred_megabytes_of a; printf '\nEndCell\nEndReport\n'; } >case.txt
}

make_long_plain_line() {
  { printf 'BeginReport\nBeginCell\nWidth 60\nHeight 20\nText before\nEndCell\n'; hundred_megabytes_of a
    printf '\nBeginCell\nWidth 60\nHeight 20\nText second\nEndCell\nEndReport\n'; } >case.txt
}

make_long_blank_lead() {
  { printf 'BeginReport\nBeginCell\nWidth 60\nHeight 20\n'; hundred_megabytes_of ' '; printf 'Text after-the-blanks\nEndCell\nEndReport\n'; } >case.txt
}

make_long_blank_tail() {
  { printf 'BeginReport\nBeginCell\nWidth 60\nHeight 20\nText before-the-blanks'; hundred_megabytes_of ' '
    printf '\nEndCell\nEndReport\n'; } >case.txt
}

make_script_is_a_directory() { mkdir case.txt; }
make_script_is_the_null_device() { mknod case.txt c 1 3; }
make_script_is_the_zero_device() { mknod case.txt c 1 5; }
make_script_is_unreadable() { write_cell_script case.txt 'Text locked'; chmod 000 case.txt; }
make_script_through_a_file() { ln -s notdir/case.txt case.txt; }
