#!/usr/bin/env bash
# The main job: builds the plug-in and the render host for native, armhf and
# arm64, then renders the demo through every factory program (scripts/demo.sh).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
for preset in native armhf arm64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target Grumwell grumwell-render demo-signal -j"$(nproc)"
done
bash scripts/demo.sh build/native
echo
echo "Plug-in libraries:"
for preset in native armhf arm64; do
  echo "  $preset: $(pwd)/build/$preset/Grumwell.so"
done
echo "Render host (the plug-in beside it is its default): build/<preset>/grumwell-render"
