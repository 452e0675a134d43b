#!/usr/bin/env bash
# Renders one factory program through the LV2 bundle with lilv's own host,
# lv2apply (one frame per run, no features), and through the VST 2.4 library
# with grumwell-render, then says whether the two renders are equal bit for
# bit. Settings that hold still give the same output for any block split, so
# grumwell-render's blocks of 512 serve as the comparison.
# Usage: scripts/lv2apply-check.sh [BUILD_DIR] [PROGRAM] [INPUT]
#   (defaults: build/native, "Drum Crush", out/demo-input.wav; already built)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="${1:-build/native}"
program="${2:-Drum Crush}"
input="${3:-out/demo-input.wav}"
uri="urn:mirovaset:grumwell"
bundle="$(cd "$build/Grumwell.lv2" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# lv2apply reads and writes the input's sample format: float samples keep the
# comparison free of any conversion to integers.
sox "$input" -e floating-point -b 32 "$work/input.wav"

# The program's settings are the port values of its LV2 preset.
controls=()
while read -r symbol value; do
  controls+=(-c "$symbol" "$value")
done < <(awk -v label="rdfs:label \"$program\"" '
  index($0, label) { inside = 1; next }
  inside && /^$/ { inside = 0 }
  inside && /lv2:symbol/ { gsub(/"/, "", $4); print $4, $7 }' "$bundle/presets.ttl")
if ((${#controls[@]} == 0)); then
  echo "lv2apply-check: no preset named \"$program\" in $bundle/presets.ttl" >&2
  exit 1
fi

# Only this bundle on the search path, so no other plug-in answers the URI.
mkdir "$work/lv2"
ln -s "$bundle" "$work/lv2/Grumwell.lv2"
LV2_PATH="$work/lv2" lv2apply -i "$work/input.wav" -o "$work/lv2.wav" "${controls[@]}" "$uri"
"$build/grumwell-render" -q --plugin "$build/Grumwell.so" --program "$program" --tail 0 --bits float \
  "$work/input.wav" "$work/vst2.wav"

# Both files end in their sample data; the headers may differ (a peak chunk
# carries the time it was written).
frames="$(soxi -s "$work/input.wav" 2>/dev/null)"
lv2Frames="$(soxi -s "$work/lv2.wav" 2>/dev/null)"
vst2Frames="$(soxi -s "$work/vst2.wav" 2>/dev/null)"
bytes=$((frames * 2 * 4))
if [[ "$lv2Frames" == "$frames" && "$vst2Frames" == "$frames" ]] &&
  cmp -s <(tail -c "$bytes" "$work/lv2.wav") <(tail -c "$bytes" "$work/vst2.wav"); then
  echo "LV2 through lv2apply vs VST 2.4 through grumwell-render, program \"$program\", $frames frames: equal bit for bit"
else
  differing="$(cmp -l <(tail -c "$bytes" "$work/lv2.wav") <(tail -c "$bytes" "$work/vst2.wav") 2>/dev/null | wc -l || true)"
  echo "LV2 through lv2apply vs VST 2.4 through grumwell-render, program \"$program\": DIFFERENT" \
    "($lv2Frames and $vst2Frames frames for $frames in, $differing bytes differ)"
  exit 1
fi
