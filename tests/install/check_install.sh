#!/usr/bin/env bash
# Installs the build tree into a scratch folder and checks what a desktop
# gets: the program, its menu entry, its icon and its manual pages (the
# program's and the script language's), each validated by the tool a
# distribution would use, and the manual's option list (written from the
# program's table of options when it is built) against what the installed
# program's --help prints; the whole list of files installed (what
# the Debian package carries), and the installed examples run as they are.
#   check_install.sh CMAKE BUILD_DIR
. "$(dirname "$0")/../lib/test_helpers.sh"
cmake=$1
build=$2

work_folder

# A staged install under a prefix of our own: a rule with an absolute
# destination, or one that ignores DESTDIR, lands somewhere else and fails.
prefix=/opt/cellprint
if ! DESTDIR="$work/stage" "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL cmake --install"
  exit 1
fi
root="$work/stage$prefix"
program="$root/bin/cellprint"
desktop="$root/share/applications/cellprint.desktop"
icon="$root/share/icons/hicolor/scalable/apps/cellprint.svg"
manual="$root/share/man/man1/cellprint.1"
language="$root/share/man/man5/cellprint-script.5"

[ -x "$program" ] || fail "no program at bin/cellprint"
for file in "$desktop" "$icon" "$manual" "$language"; do
  [ -s "$file" ] || fail "not installed: ${file#"$root/"}"
done
if ((failed)); then
  echo "installed:"
  (cd "$work/stage" && find . -type f)
  exit 1
fi

# Exactly what a package of the program carries: the program, its menu entry,
# icon and manual pages, and beside the README, the manual's pages for users
# and the language reference the examples; nothing of the tests, benchmarks or
# fuzz targets.
(cd "$root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$work/installed"
if ! diff -u "$(dirname "$0")/installed_files" "$work/installed" >"$work/files.diff"; then
  fail "installed files (+) differ from tests/install/installed_files (-):"
  cat "$work/files.diff"
fi

# The print server's filter runs the installed program, as CUPS runs it: with
# the job's arguments and a queue known by its PPD alone, it writes the
# invoice's three pages to standard output and says so in the job's terms.
filter="$root/lib/cups/filter/cellprinttopdf"
if ! grep -q "^exec '.*/bin/cellprint' --cups-filter \"\$@\"\$" "$filter" 2>/dev/null || [ ! -x "$filter" ]; then
  fail "the installed filter does not run the installed program"
else
  sed "s|^exec '[^']*'|exec '$program'|" "$filter" >"$work/filter"
  cp "$root/share/doc/cellprint/examples/invoice.txt" "$work/invoice.txt"
  if ! (cd "$work" && PRINTER=office PPD=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
      sh filter 42 someone invoice.txt 1 "media=A4" invoice.txt >filter.pdf 2>filter.err); then
    fail "the installed filter failed: $(cat "$work/filter.err")"
  elif [ "$(pdfinfo "$work/filter.pdf" 2>/dev/null | sed -n 's/^Pages:[[:space:]]*//p')" != 3 ] ||
    ! grep -q '^INFO: invoice.txt: 3 pages laid out for office$' "$work/filter.err"; then
    fail "the installed filter did not write the invoice's 3 pages: $(cat "$work/filter.err")"
  fi
fi

# The examples run as they are, once their folder is copied: the invoice
# prints its three pages with its logo and says nothing.
mkdir -p "$work/copy"
cp -r "$root/share/doc/cellprint/examples" "$work/copy/"
if ! (cd "$work/copy" && "$program" -f examples/invoice.txt -p --pdf invoice.pdf) 2>"$work/print.err" ||
  [ -s "$work/print.err" ]; then
  fail "the installed invoice does not print as it is: $(cat "$work/print.err")"
elif [ "$(pdfinfo "$work/copy/invoice.pdf" | sed -n 's/^Pages:[[:space:]]*//p')" != 3 ]; then
  fail "the installed invoice does not print to 3 pages"
fi
for script in "$work"/copy/examples/gallery/*.txt; do
  findings=$(cd "$work/copy" && "$program" --check -f "examples/gallery/$(basename "$script")" --pdf x.pdf | tail -n 1)
  [[ "$findings" == *" 0 errors, "* ]] || fail "installed gallery script $(basename "$script"): $findings"
done

# Menu entry: valid, and its program and icon are the ones installed.
if ! report=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$report" ]; then
  fail "desktop-file-validate: $report"
fi
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Exec)" = "cellprint -f %f" ] || fail "Exec is '$(entry Exec)'"
[ -x "$root/bin/$(entry TryExec)" ] || fail "TryExec '$(entry TryExec)' is not the installed program"
[ "$(entry Icon).svg" = "$(basename "$icon")" ] || fail "Icon '$(entry Icon)' is not the installed icon"

# Icon: well-formed XML with an svg root.
if ! report=$(xmllint --noout "$icon" 2>&1); then
  fail "icon is not well-formed: $report"
elif [ "$(xmllint --xpath 'local-name(/*)' "$icon" 2>/dev/null)" != svg ]; then
  fail "icon's root element is not svg"
fi

# Manual pages: any roff warning fails.
for page in "$manual" "$language"; do
  if ! report=$(groff -man -Tutf8 -ww -z "$page" 2>&1) || [ -n "$report" ]; then
    fail "groff warns on ${page#"$root/"}: $report"
  fi
done

# The manuals' headers carry the version the program reports, and the
# program's manual points to the language's.
version=$("$program" --version)
grep -q "^\.TH CELLPRINT 1 .*\"$version\"" "$manual" || fail "manual's .TH does not say '$version'"
grep -q "^\.TH CELLPRINT-SCRIPT 5 .*\"$version\"" "$language" || fail "cellprint-script(5)'s .TH does not say '$version'"
grep -qxF ".BR cellprint\\-script (5)" "$manual" || fail "cellprint(1) does not name cellprint-script(5) in SEE ALSO"

# Options: every "OPTION [VALUE]  description" line of --help, and every
# option tagged in the manual (the line after .TP), as "OPTION VALUE|text".
# Both come from one table; a manual not remade with the program differs.
help_options() {
  "$program" --help |
    sed -n -E 's/^  (-[^ ]+( [^ ]+)?) {2,}(.*)$/\1|\3/p'
}
manual_options() {
  awk '
    function plain(s) { gsub(/\\-/, "-", s); gsub(/"/, "", s); sub(/^\.[A-Z]+ +/, "", s); gsub(/ +/, " ", s); return s }
    tag == 1 { option = plain($0); tag = 2; next }
    tag == 2 { if (option ~ /^-/) print option "|" plain($0); tag = 0; next }
    $0 == ".TP" { tag = 1 }
  ' "$manual"
}
help_options | sort >"$work/help"
manual_options | sort >"$work/manual"
[ -s "$work/help" ] || fail "read no options from --help"
if ! diff -u "$work/help" "$work/manual" >"$work/options.diff"; then
  fail "options of --help (-) and the manual (+) differ:"
  cat "$work/options.diff"
fi

if ((failed)); then
  echo "$failed check(s) failed"
  exit 1
fi
echo "installed and checked: bin/cellprint, the filter cellprinttopdf, cellprint.desktop, cellprint.svg, cellprint.1 ($(wc -l <"$work/help") options), cellprint-script.5"
