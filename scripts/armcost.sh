#!/usr/bin/env bash
# Instructions per stereo frame of the audio path on the ARM builds, counted
# exactly under qemu-user (../shared/tools/armcost): every factory program and
# every stage off, at 48 kHz through processReplacing, at blocks of 1 and 256
# frames, beside a trivial gain plug-in in the same minimal host. The last
# column is the plug-in's own cost per block: the cost per frame at block 1
# minus that at block 256, less the same difference for the trivial plug-in.
#
#   scripts/armcost.sh [ARCH...]     ARCH: armhf, arm64, native (default: armhf arm64)
#
# ARMCOST_STAGES=PROGRAM adds rows for that program with one stage left on at
# a time (saturation, filter, compressor, compressor with phat mode): beside
# the whole program's row they show what each stage costs.
#
# Each build is the preset's own, with the flags that ship. ARMCOST_LIBRARY
# counts another library instead of the preset's Grumwell.so (one ARCH only).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
# The counter lives beside the repository (or beside the folder of worktrees).
count="${ARMCOST_COUNT:-}"
for candidate in ../shared ../../shared; do
  [[ -n "$count" ]] && break
  [[ -x "$candidate/tools/armcost/count.sh" ]] && count="$(cd "$candidate" && pwd)/tools/armcost/count.sh"
done
[[ -n "$count" && -x "$count" ]] || { echo "armcost.sh: no tools/armcost/count.sh found (set ARMCOST_COUNT)" >&2; exit 1; }
arches=("$@")
[[ ${#arches[@]} -gt 0 ]] || arches=(armhf arm64)
if [[ -n "${ARMCOST_LIBRARY:-}" && ${#arches[@]} -ne 1 ]]; then
  echo "armcost.sh: ARMCOST_LIBRARY needs exactly one ARCH" >&2
  exit 2
fi
# Two runs that differ only in their frame count: the difference is the cost
# of the extra frames alone. Both counts are multiples of every block size.
short=4096
long=12288

# Instructions per frame of one setting at one block size.
per_frame() {
  local arch=$1 driver=$2 library=$3 setting=$4 block=$5 a b
  a=$("$count" "$arch" "$driver" "$library" "$setting" "$block" "$short" 2>&1 >/dev/null | sed -n 's/^icount: //p')
  b=$("$count" "$arch" "$driver" "$library" "$setting" "$block" "$long" 2>&1 >/dev/null | sed -n 's/^icount: //p')
  [[ -n "$a" && -n "$b" ]] || { echo "armcost.sh: no count for $setting at block $block on $arch" >&2; exit 1; }
  awk -v a="$a" -v b="$b" -v n=$((long - short)) 'BEGIN { printf "%.1f", (b - a) / n }'
}

run_under() {
  local arch=$1
  if [[ $arch == native ]]; then "${@:2}"; else "$count" "$arch" "${@:2}" 2>/dev/null; fi
}

for arch in "${arches[@]}"; do
  preset=$arch
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j2 --target Grumwell grumwell-armcost trivial-gain >/dev/null
  build=build/$preset
  driver=$build/bench/armcost/grumwell-armcost
  library=${ARMCOST_LIBRARY:-$build/Grumwell.so}
  trivial=$build/bench/armcost/trivial-gain.so

  t1=$(per_frame "$arch" "$driver" "$trivial" 0 1)
  t256=$(per_frame "$arch" "$driver" "$trivial" 0 256)
  echo "== $arch: $library"
  printf '%-18s %10s %10s %16s\n' "instructions/frame" "block 1" "block 256" "own per block"
  printf '%-18s %10s %10s %16s\n' "trivial gain" "$t1" "$t256" "-"
  settings=(off $(run_under "$arch" "$driver" "$library" list | cut -f1))
  if [[ -n "${ARMCOST_STAGES:-}" ]]; then
    for stage in saturation filter compressor phat; do settings+=("$ARMCOST_STAGES:$stage"); done
  fi
  for setting in "${settings[@]}"; do
    name=$(run_under "$arch" "$driver" "$library" "$setting" 256 0)
    [[ $setting == *:* ]] && name="  ${setting#*:} only"
    c1=$(per_frame "$arch" "$driver" "$library" "$setting" 1)
    c256=$(per_frame "$arch" "$driver" "$library" "$setting" 256)
    own=$(awk -v c1="$c1" -v c256="$c256" -v t1="$t1" -v t256="$t256" 'BEGIN { printf "%.0f", (c1 - c256) - (t1 - t256) }')
    printf '%-18s %10s %10s %16s\n' "$name" "$c1" "$c256" "$own"
  done
done
