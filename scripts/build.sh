#!/usr/bin/env bash
# The main job: builds the plug-in (VST 2.4 library and VST 3 bundle) and the
# render host for native, armhf and arm64, then renders the demo through every
# factory program (scripts/demo.sh).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
for preset in native armhf arm64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target Grumwell Grumwell_vst3 grumwell-render demo-signal -j"$(nproc)"
done
bash scripts/demo.sh build/native
echo
echo "Plug-in libraries (VST 2.4) and bundles (VST 3):"
for preset in native armhf arm64; do
  echo "  $preset: $(pwd)/build/$preset/Grumwell.so  $(pwd)/build/$preset/Grumwell.vst3"
done
echo "Render host (the plug-in beside it is its default): build/<preset>/grumwell-render"
