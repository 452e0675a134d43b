#!/usr/bin/env bash
# Every test: native, both ARM builds under qemu, and the sanitizer builds.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/test-setup.sh
start=$SECONDS
jobs="$(nproc)"
run_preset() {
  local preset="$1"
  echo "=== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset"
}
for preset in native armhf arm64 native-asan native-tsan; do
  run_preset "$preset"
done
# Each build's ctest rendered the same corpus through its own library; the
# renders must agree bit for bit, or differ only in the math library's last bits.
echo "=== cross-build equality"
build/native/tests/crossbuild/grumwell-corpus compare \
  build/native/corpus.f32 build/armhf/corpus.f32 build/arm64/corpus.f32
# Every fuzz target over its seed corpus for a bounded time, with the sanitizers.
echo "=== fuzz"
bash scripts/fuzz.sh 20
echo "All test runs passed in $((SECONDS - start)) s."
