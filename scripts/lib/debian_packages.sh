# Sourced by the project's scripts: installs the Debian packages named that
# are not installed yet, as root or through sudo.
#   install_missing LABEL PACKAGE...
install_missing() {
  local label=$1 pkg status
  shift
  local missing=()
  for pkg in "$@"; do
    status="$(dpkg-query -W -f='${db:Status-Abbrev}' "$pkg" 2>/dev/null || true)"
    [[ "$status" == ii* ]] || missing+=("$pkg")
  done
  ((${#missing[@]})) || return 0
  echo "$label: installing: ${missing[*]}"
  local as_root=()
  if [[ "$(id -u)" != 0 ]]; then
    if command -v sudo >/dev/null 2>&1; then
      as_root=(sudo)
    else
      echo "$label: must run as root (or with sudo) to install packages" >&2
      return 1
    fi
  fi
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The packages debian/control names in Build-Depends, one a line, without
# versions and without debhelper-compat (debhelper itself provides it).
#   build_depends CONTROL_FILE
build_depends() {
  sed -n '/^Build-Depends:/,/^[A-Z][-A-Za-z]*:/p' "$1" | sed -e 's/^Build-Depends://' -e '/^[A-Z][-A-Za-z]*:/d' |
    tr ',' '\n' | sed -e 's/([^)]*)//g' -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' |
    grep -v -e '^$' -e '^debhelper-compat$'
}
