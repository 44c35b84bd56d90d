#!/usr/bin/env bash
# Installs what building and testing 누리함 needs from Debian's packages.
# Idempotent: packages already present are skipped, and apt-get runs only when
# something is missing.
# Usage: install-deps.sh [--web] [--windows] [--wine]
#   --web      the browser build (Emscripten, Chromium)
#   --windows  the Windows build (mingw-w64, NSIS, the icon tools)
#   --wine     running the Windows build's tests (Wine)
set -euo pipefail

packages=(
  build-essential cmake pkg-config g++
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libfontconfig-dev
  googletest libgtest-dev libbenchmark-dev
  fonts-noto-cjk fonts-nanum
  xvfb xdotool x11-utils python3
  librsvg2-bin dpkg-dev file desktop-file-utils appstream
)
for option in "$@"; do
  case "$option" in
    --web) packages+=(emscripten node-acorn binaryen chromium dpkg-dev python3) ;;
    --windows)
      packages+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 nsis librsvg2-bin icoutils
        dpkg-dev python3)
      ;;
    --wine) packages+=(wine64) ;;
    *) echo "install-deps: unknown option $option" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
