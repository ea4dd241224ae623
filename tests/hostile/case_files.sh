# shellcheck shell=bash
# The files of one hostile case, for the tables' runners: the cell script a
# case line stands in, and the pictures and other files the lines name.
# Sourced; make_fixtures reads $bmp_suite.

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
  cp "$bmp_suite/g/rgb24.bmp" good.bmp
  cp good.bmp locked.bmp
  chmod 000 locked.bmp
  printf 'a file, not a folder\n' >notdir
  cp good.bmp "$(printf 'pic\xff.bmp')"
}
