#!/usr/bin/env bash
# The Windows build under Wine: builds it (make windows: the libraries come
# from ~/.cache/nuriham-windows after the first time), then runs its unit
# tests, the program from the zip and from the installer, in a Wine prefix
# under Xvfb (tests/e2e/windows_sessions.py).
set -euo pipefail
cd "$(dirname "$0")/../.."
started=$SECONDS
scripts/install-deps.sh --windows --wine
scripts/build-windows.sh
python3 tests/e2e/windows_sessions.py build-windows --keep build-windows/e2e-screens
echo "windows stage: $((SECONDS - started)) s"
