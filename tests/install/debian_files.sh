#!/usr/bin/env bash
# The Debian packaging is well-formed and agrees with the project, without
# building the package (scripts/package does that, with lintian): the
# changelog's version is the program's, the source format, the rules, the
# control file's fields, every build dependency installed by scripts/setup,
# and a machine-readable copyright file.
#   debian_files.sh REPOSITORY_ROOT PROJECT_VERSION
. "$(dirname "$0")/../lib/test_helpers.sh"
repo=$1 version=$2
# shellcheck source=scripts/lib/debian_packages.sh
. "$repo/scripts/lib/debian_packages.sh"
debian=$repo/debian

field() { sed -n "s/^$1:[[:space:]]*//p" "$debian/control"; }

changelog_matches_the_program() {
  expect "changelog version" "$(dpkg-parsechangelog -l "$debian/changelog" -S Version)" "$version" &&
    expect "changelog distribution" "$(dpkg-parsechangelog -l "$debian/changelog" -S Distribution)" bookworm &&
    expect "source format" "$(cat "$debian/source/format")" "3.0 (native)"
}

rules_are_a_debhelper_makefile() {
  check "debian/rules is executable" [ -x "$debian/rules" ] &&
    expect "its first line" "$(head -n 1 "$debian/rules")" "#!/usr/bin/make -f" &&
    check "it runs dh" grep -q '^	dh \$@' "$debian/rules"
}

control_names_the_package() {
  expect "source" "$(field Source)" cellprint &&
    expect "binary package" "$(field Package)" cellprint &&
    expect "architecture" "$(field Architecture)" any &&
    check "debhelper compat 13" grep -q 'debhelper-compat (= 13)' "$debian/control" &&
    check "the runtime libraries come from shlibs" grep -q '\${shlibs:Depends}' "$debian/control" &&
    check "the fonts texts are measured with are a dependency" grep -qE '^ +fonts-liberation2,?$' "$debian/control" &&
    expect "recommends" "$(field Recommends)" "cups, qt6-translations-l10n"
}

# What the package build needs is what scripts/setup installs for the build.
build_depends_are_set_up() {
  local deps missing=""
  deps=$(build_depends "$debian/control")
  for dep in $deps; do
    grep -qE "^  $dep( |$)" "$repo/scripts/setup" || missing+=" $dep"
  done
  check "build dependencies scripts/setup does not install:$missing" [ -z "$missing" ] &&
    check "some build dependencies were read" [ -n "$deps" ]
}

copyright_is_machine_readable() {
  local file=$debian/copyright
  expect "format" "$(head -n 1 "$file")" "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" &&
    check "a paragraph for every file" grep -qx 'Files: \*' "$file" || return 1
  # Every licence a Files paragraph names has a paragraph of its own with its text.
  local license
  for license in $(awk '/^Files:/ { files = 1 } files && /^License:/ { print $2; files = 0 }' "$file"); do
    check "the licence $license has its own paragraph" \
      awk -v l="$license" 'BEGIN { s = 1 } /^$/ { blank = 1; next } blank && $0 == "License: " l { s = 0 } { blank = 0 } END { exit s }' "$file" ||
      return 1
  done
}

run_case changelog_matches_the_program
run_case rules_are_a_debhelper_makefile
run_case control_names_the_package
run_case build_depends_are_set_up
run_case copyright_is_machine_readable
summary
