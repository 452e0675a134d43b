#!/usr/bin/env bash
# Draws the pictures in docs/ by measuring the built plug-in itself: a probe
# loads Grumwell.so through its entry point, writes data files, and gnuplot
# renders them as PNG.
#   scripts/plots.sh [BUILD_DIR]    (default build/native)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="${1:-build/native}"
command -v gnuplot >/dev/null || bash scripts/setup.sh
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake --preset native -B "$build" >/dev/null
fi
cmake --build "$build" --target Grumwell -j2
out="$build/plots"
mkdir -p "$out" docs
g++ -std=c++20 -O2 -ffp-contract=off -Wall -Wextra -Werror -Iframework -Ieffect -Itests/host scripts/plots/PlotProbe.cpp \
  -o "$out/plot-probe" -ldl
"$out/plot-probe" "$build/Grumwell.so" "$out"
gnuplot -e "data='$out'; docs='docs'" scripts/plots/pictures.gp
ls -l docs/*.png
