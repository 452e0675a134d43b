#!/usr/bin/env bash
# Installs whatever Debian packages the named lists hold and are missing:
#   setup.sh [LIST...]     lists in scripts/, by default packages.txt (the build's)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
lists=()
for name in "${@:-packages.txt}"; do lists+=("$here/$name"); done
wanted() { cat "${lists[@]}" | grep -v '^#' | grep -v '^ *$'; }
# Entries written name:arch come from another Debian architecture, which dpkg
# must know before apt can find them (apt-get update runs below when they are
# missing).
native_arch="$(dpkg --print-architecture)"
for arch in $(wanted | grep -oE ':[a-z0-9]+$' | tr -d ':' | sort -u); do
  if [[ "$arch" != "$native_arch" ]] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    dpkg --add-architecture "$arch"
  fi
done
missing=()
while read -r pkg; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done < <(wanted)
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
