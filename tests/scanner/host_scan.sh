#!/usr/bin/env bash
# Scans the plug-in with a real host's scanner and checks what the host saw.
#
# The scanner reads "TYPE:path" lines on standard input and answers each
# plug-in it could load with one line:
#   VST|name|audio ins:outs|MIDI ins:outs|parameters:outputs|flags|path|index|unique id
# (field meanings established by scanning libraries of known shape).
set -uo pipefail
scanner="$1"
library="$2"
if [[ ! -x "$scanner" ]]; then
  echo "host scanner not installed ($scanner): skipped"
  exit 77
fi
[[ -f "$library" ]] || { echo "no plug-in library at $library"; exit 1; }

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
# No display: the scan must work on a headless machine, as CI's is.
report=$(printf 'VST:%s\n' "$library" | env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$scanner" 2>"$errors")
status=$?
echo "scanner said: $report"
if ((status != 0)); then
  echo "scanner exited with $status"; cat "$errors"; exit 1
fi

lines=$(grep -c "|$library|" <<<"$report")
if [[ "$lines" != 1 ]]; then
  echo "expected one entry for the library, found $lines"; cat "$errors"; exit 1
fi
IFS='|' read -r type name audio midi params _flags path _index id <<<"$(grep "|$library|" <<<"$report")"

failures=0
expect() {
  if [[ "$2" != "$3" ]]; then
    echo "FAIL: $1: host saw '$2', expected '$3'"; failures=$((failures + 1))
  else
    echo "ok: $1 = $2"
  fi
}
expect "plug-in type" "$type" "VST"
expect "name" "$name" "Grumwell"
expect "audio inputs" "${audio%%:*}" "2"
expect "audio outputs" "${audio##*:}" "2"
expect "MIDI inputs:outputs" "$midi" "0:0"
expect "parameters" "${params%%:*}" "12"
expect "path" "$path" "$library"
expect "unique id" "$(printf '0x%08x' "$((id))")" "0x47773772"
exit $((failures > 0))
