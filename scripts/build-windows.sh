#!/usr/bin/env bash
# Builds the Windows game into build-windows/: dist/누리함/ (nuriham.exe with
# its assets and licences), nuriham-windows-x64.zip of that folder and the
# installer nuriham-setup-x64.exe, plus the platform layer's unit tests as
# Windows programs. Installs the toolchain, builds the libraries once into
# ~/.cache/nuriham-windows, then the game with mingw-w64.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --windows
prefix=$(scripts/build-windows-deps.sh | tail -n1)
cmake -S windows -B build-windows -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/windows/mingw-w64-x86_64.cmake" \
  -DNURIHAM_WINDOWS_PREFIX="$prefix" >/dev/null
cmake --build build-windows -j "${JOBS:-$(nproc)}"
echo "build-windows: build-windows/nuriham-windows-x64.zip, build-windows/nuriham-setup-x64.exe"
