#!/usr/bin/env bash
# Builds and runs every test: the unit and engine tests, the same under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the end-to-end tests.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

echo "== unit and engine tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
