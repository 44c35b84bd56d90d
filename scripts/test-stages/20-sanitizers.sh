#!/usr/bin/env bash
# The unit, engine and random-input tests again, built with AddressSanitizer
# and UndefinedBehaviorSanitizer in build-asan/ (any report fails the test).
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNURIHAM_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$(nproc)"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0}"
ctest --test-dir build-asan --no-tests=error --output-on-failure -j "$(nproc)" -LE soak
