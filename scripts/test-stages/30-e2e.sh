#!/usr/bin/env bash
# The built program in a virtual X server (Xvfb), played with key presses and
# clicks through xdotool and ended by SIGTERM, SIGINT and the window's close
# request: each way must exit with status 0 and leave its session row. Then the
# records under hostile conditions: SIGKILL and the journal, odd files, limits,
# full disks and read-only folders (tests/e2e/desktop_records.py).
set -euo pipefail
cd "$(dirname "$0")/../.."
# Build the program first (incremental after stage 10), so a stale binary is
# never the one under test.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target nuriham
python3 tests/e2e/desktop_sessions.py build/nuriham --keep build/e2e-screens
python3 tests/e2e/desktop_records.py build/nuriham
