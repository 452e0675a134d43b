#!/usr/bin/env bash
# The demo: a loop made by demo-signal, rendered by grumwell-render through
# every factory program into out/, with a table of levels in and out.
# Usage: scripts/demo.sh [BUILD_DIR]   (default build/native, already built)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="${1:-build/native}"
render="$build/grumwell-render"
mkdir -p out
"$build/demo-signal" out/demo-input.wav 8

rows=()
while IFS=$'\t' read -r number name; do
  slug="$(printf '%s' "$name" | tr '[:upper:] ' '[:lower:]-')"
  output="out/demo-$number-$slug.wav"
  # Float output shows the true levels: the louder programs go above 0 dBFS.
  # No tail: the loop ends on a bar line, and the levels in and out then
  # cover the same stretch of time.
  summary="$("$render" --program "$number" --tail 0 --bits float out/demo-input.wav "$output")"
  levels="$(printf '%s\n' "$summary" |
    sed -nE 's/.*in: peak ([^ ]+) dBFS, RMS ([^ ]+) dBFS; out: peak ([^ ]+) dBFS, RMS ([^ ]+) dBFS.*/\1 \2 \3 \4/p')"
  [[ -n "$levels" ]] || { echo "demo: no summary from grumwell-render for $name: $summary" >&2; exit 1; }
  rows+=("$number|$name|$levels|$output")
done < <("$render" --list-programs)

echo
echo "Demo: out/demo-input.wav (8 s, generated) through every factory program; levels in dBFS"
printf '  %-3s %-12s %8s %8s %9s %8s  %s\n' "#" "Program" "Peak in" "RMS in" "Peak out" "RMS out" "File"
for row in "${rows[@]}"; do
  IFS='|' read -r number name levels output <<<"$row"
  read -r peakIn rmsIn peakOut rmsOut <<<"$levels"
  printf '  %-3s %-12s %8s %8s %9s %8s  %s\n' "$number" "$name" "$peakIn" "$rmsIn" "$peakOut" "$rmsOut" "$output"
done
