#!/usr/bin/env bash
# The main job: builds the plug-in (VST 2.4 library, LV2 bundle, VST 3 bundle
# and CLAP file) and the render host for native, armhf and arm64, renders the
# demo through every factory program (scripts/demo.sh), and renders one program
# through the LV2 bundle with lilv's lv2apply to compare it with the VST 2.4
# render.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
for preset in native armhf arm64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target Grumwell Grumwell_lv2 Grumwell_vst3 Grumwell_clap grumwell-render demo-signal -j"$(nproc)"
done
bash scripts/demo.sh build/native
echo
bash scripts/lv2apply-check.sh build/native "Drum Crush" out/demo-input.wav
echo
echo "Plug-in libraries (VST 2.4) and bundles (LV2, VST 3):"
for preset in native armhf arm64; do
  echo "  $preset: $(pwd)/build/$preset/Grumwell.so  $(pwd)/build/$preset/Grumwell.vst3"
done
echo "CLAP files (copy one into ~/.clap/ or /usr/lib/clap/):"
for preset in native armhf arm64; do
  echo "  $preset: $(pwd)/build/$preset/Grumwell.clap"
done
echo "LV2 bundles (copy or link one into ~/.lv2/ or /usr/lib/lv2/):"
for preset in native armhf arm64; do
  echo "  $preset: $(pwd)/build/$preset/Grumwell.lv2"
done
echo "Render host (the plug-in beside it is its default): build/<preset>/grumwell-render"
