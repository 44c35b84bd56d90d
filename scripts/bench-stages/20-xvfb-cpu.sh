#!/usr/bin/env bash
# The real program in Xvfb at 1440 x 900: CPU % of one core on static screens
# and during the answer toast, on both of SDL's framebuffer paths (OpenGL,
# through Mesa's software rasteriser here, and MIT-SHM). With
# NURIHAM_BENCH_BASELINE=PATH/TO/older/nuriham the older build is measured in
# the same run, for ratios.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh
# OpenGL in the X server and in the program: Debian's Mesa.
missing=()
for p in libgl1-mesa-dri libegl1 libglx-mesa0; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  as_root=(); [[ $(id -u) -eq 0 ]] || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi
BUILD=${BENCH_BUILD_DIR:-build-bench}
python3 bench/xvfb_cpu.py "$BUILD/nuriham" \
  ${NURIHAM_BENCH_BASELINE:+--baseline "$NURIHAM_BENCH_BASELINE"}
