#!/usr/bin/env bash
# Installs whatever Debian packages from scripts/packages.txt are missing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# Entries written name:arch come from another Debian architecture, which dpkg
# must know before apt can find them (apt-get update runs below when they are
# missing).
native_arch="$(dpkg --print-architecture)"
for arch in $(grep -v '^#' "$here/packages.txt" | grep -oE ':[a-z0-9]+$' | tr -d ':' | sort -u); do
  if [[ "$arch" != "$native_arch" ]] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    dpkg --add-architecture "$arch"
  fi
done
missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done < "$here/packages.txt"
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# The locale tests need a comma-decimal locale, and Debian generates none by
# default. The ARM test runs under qemu read the same locale files.
if ! locale -a 2>/dev/null | grep -qx 'de_DE.utf8'; then
  echo "Generating the locale de_DE.UTF-8"
  localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
