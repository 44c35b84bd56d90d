#!/usr/bin/env bash
# The unit and engine tests on SDL's off-screen video driver; finding no
# test at all is a failure, not a pass.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
ctest --test-dir build --no-tests=error --output-on-failure -j "$(nproc)" -LE soak
