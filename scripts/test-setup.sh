#!/usr/bin/env bash
# Installs what the test command needs: the build's packages, the tests'
# own (test hosts, a virtual display, Chromium), Node where the machine has
# none, the browser test's npm packages as its lock file pins them, and the
# comma-decimal locale.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bash "$here/setup.sh" packages.txt test-packages.txt
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "Installing: nodejs npm"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends nodejs npm >/dev/null
fi
# npm ci lays the packages out anew; only when the lock file changed since.
pedal="$here/../tests/lv2/modgui"
if [[ ! -f "$pedal/node_modules/.package-lock.json" || "$pedal/package-lock.json" -nt "$pedal/node_modules/.package-lock.json" ]]; then
  echo "Installing the browser test's npm packages"
  (cd "$pedal" && npm ci --no-audit --no-fund --loglevel=error)
fi
# The locale tests need a comma-decimal locale, and Debian generates none by
# default. The ARM test runs under qemu read the same locale files.
if ! locale -a 2>/dev/null | grep -qx 'de_DE.utf8'; then
  echo "Generating the locale de_DE.UTF-8"
  localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
