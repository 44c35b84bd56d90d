#!/usr/bin/env bash
# Builds the browser game into build-web/dist/ (and the test build of the
# same page into build-web/dist-test/): installs the toolchain, builds the
# libraries once into ~/.cache/nuriham-web, then the game with Emscripten.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --web
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
prefix=$(scripts/build-web-deps.sh | tail -n1)
emcmake cmake -S web -B build-web -DCMAKE_BUILD_TYPE=Release \
  -DNURIHAM_WEB_PREFIX="$prefix" >/dev/null
cmake --build build-web -j "${JOBS:-$(nproc)}"
echo "build-web: page in build-web/dist/"
