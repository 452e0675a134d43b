#!/usr/bin/env bash
# Builds the plug-in for native, armhf and arm64 (the main job).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
for preset in native armhf arm64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target Grumwell -j"$(nproc)"
done
echo
echo "Plug-in libraries:"
for preset in native armhf arm64; do
  echo "  $preset: $(pwd)/build/$preset/Grumwell.so"
done
