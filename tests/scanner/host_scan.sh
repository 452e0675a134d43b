#!/usr/bin/env bash
# Scans a plug-in file with a real host's scanner and checks what the host saw.
#
#   host_scan.sh SCANNER VST|CLAP FILE
#
# The scanner reads "TYPE:path" lines on standard input and answers each
# plug-in it could load with one line:
#   TYPE|name|audio ins:outs|MIDI ins:outs|parameters:outputs|flags|path|index|unique id
# (field meanings established by scanning libraries of known shape). For a
# CLAP file the unique id is a hash the scanner seeds anew in every run.
set -uo pipefail
scanner="$1"
type="$2"
library="$3"
if [[ ! -x "$scanner" ]]; then
  echo "host scanner not installed ($scanner): skipped"
  exit 77
fi
[[ -f "$library" ]] || { echo "no plug-in file at $library"; exit 1; }

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
# No display: the scan must work on a headless machine, as CI's is.
report=$(printf '%s:%s\n' "$type" "$library" | env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$scanner" 2>"$errors")
status=$?
echo "scanner said: $report"
if ((status != 0)); then
  echo "scanner exited with $status"; cat "$errors"; exit 1
fi

lines=$(grep -c "|$library|" <<<"$report")
if [[ "$lines" != 1 ]]; then
  echo "expected one entry for the file, found $lines"; cat "$errors"; exit 1
fi
IFS='|' read -r seen_type name audio midi params flags path index id <<<"$(grep "|$library|" <<<"$report")"

failures=0
expect() {
  if [[ "$2" != "$3" ]]; then
    echo "FAIL: $1: host saw '$2', expected '$3'"; failures=$((failures + 1))
  else
    echo "ok: $1 = $2"
  fi
}
expect "plug-in type" "$seen_type" "$type"
expect "name" "$name" "Grumwell"
expect "audio inputs" "${audio%%:*}" "2"
expect "audio outputs" "${audio##*:}" "2"
expect "MIDI inputs:outputs" "$midi" "0:0"
expect "parameters" "${params%%:*}" "12"
expect "path" "$path" "$library"
case "$type" in
  VST)
    expect "unique id" "$(printf '0x%08x' "$((id))")" "0x47773772"
    ;;
  CLAP)
    # The read-only gain-reduction meter counts as the one control output.
    expect "parameters:outputs" "$params" "12:1"
    # EXT: the host found the state extension, so its sessions keep the settings.
    expect "state (EXT among the flags '$flags')" "$([[ ",$flags," == *,EXT,* ]] && echo yes || echo no)" "yes"
    expect "index in the file" "$index" "0"
    ;;
  *)
    echo "unknown plug-in type $type"; exit 2
    ;;
esac
exit $((failures > 0))
