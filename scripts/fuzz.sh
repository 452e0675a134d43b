#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz") and runs each one in turn, one
# process at a time, over a scratch copy of its seed corpus fuzz/corpus/<target>/
# so that a run never writes into the repository.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [more libFuzzer flags, e.g. -runs=10000000]
# FUZZ_BUILD_DIR=dir builds there instead of the preset's own directory.
# A crashing input is kept in <build>/fuzz-artifacts/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds="${1:-20}"
shift || true
targets=(chunk_fuzzer dispatcher_fuzzer block_fuzzer vst3_fuzzer clap_fuzzer)
if [[ -n "${FUZZ_BUILD_DIR:-}" ]]; then
  build="$FUZZ_BUILD_DIR"
  cmake --preset fuzz -B "$build" >/dev/null
  cmake --build "$build" -j2 --target "${targets[@]}"
else
  build=build/fuzz
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j2
fi
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for target in "${targets[@]}"; do
  mkdir -p "$scratch/$target/corpus" "$scratch/$target/artifacts"
  cp -r fuzz/corpus/"$target"/. "$scratch/$target/corpus/"
  echo "--- $target: $(ls "$scratch/$target/corpus" | wc -l) seeds, ${seconds} s"
  # An input that runs for seconds is a finding too (a host's count taken on
  # trust, say), not a reason for the run to stall.
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$scratch/$target/artifacts/" "$@" "$scratch/$target/corpus" >"$scratch/$target/log" 2>&1; then
    tail -n 60 "$scratch/$target/log"
    mkdir -p "$build/fuzz-artifacts"
    cp -r "$scratch/$target/artifacts/." "$build/fuzz-artifacts/"
    echo "$target FAILED; crashing input kept in $build/fuzz-artifacts/"
    exit 1
  fi
  { grep -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE|INITED)' "$scratch/$target/log" | tail -n 1
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$scratch/$target/log"; } || true
done
echo "fuzz: every target ran without a finding"
