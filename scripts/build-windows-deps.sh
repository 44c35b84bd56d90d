#!/usr/bin/env bash
# Builds SDL2, FreeType, SDL2_ttf and SDL2_image for 64-bit Windows from
# Debian's own source packages (Debian packages none of them for mingw-w64)
# and installs them as static libraries, with their licences, into a prefix
# outside the work tree, keyed by the package versions and the compiler's.
# A complete prefix is reused; two runs at once build it only once.
#
# Prints the prefix on the last line of standard output.
# Usage: build-windows-deps.sh [cache-root]   (default ~/.cache/nuriham-windows)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
toolchain="$here/../windows/mingw-w64-x86_64.cmake"
cache_root="${1:-${NURIHAM_WINDOWS_CACHE:-$HOME/.cache/nuriham-windows}}"

log() { echo "build-windows-deps: $*" >&2; }

source "$here/lib/debian-sources.sh"

# Bump when the build options below change, so an old prefix is not reused.
recipe=2
compiler=$(version_of g++-mingw-w64-x86-64-posix)
key="r${recipe}_mingw-${compiler//[^A-Za-z0-9._-]/_}_$(library_versions_key)"
prefix="$cache_root/$key"

configure=(cmake -DCMAKE_TOOLCHAIN_FILE="$toolchain")
begin_build "$cache_root" "$prefix"

# The licence texts of what goes into the program: upstream's own and
# Debian's record of every file's copyright.
keep_licences() {
  local name=$1 src=$2 upstream=$3
  mkdir -p "$staging/licenses"
  {
    cat "$src/$upstream"
    printf '\n\n---- debian/copyright (every file of the source and its licence) ----\n\n'
    cat "$src/debian/copyright"
  } >"$staging/licenses/$name.txt"
}

# The game draws into the window surface through GDI and plays no sound:
# leave out the 2D renderer, OpenGL, Vulkan, DirectX, audio and the input
# devices it never opens.
sdl_src=$(src_dir libsdl2)
build sdl2 "$sdl_src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_DIRECTX=OFF \
  -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF
keep_licences SDL2 "$sdl_src" LICENSE.txt

ft_src=$(src_dir freetype)
build freetype "$ft_src" -DBUILD_SHARED_LIBS=OFF \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
# FreeType is used under the FreeType Project Licence (its docs/FTL.TXT).
keep_licences FreeType "$ft_src" docs/FTL.TXT

ttf_src=$(src_dir libsdl2-ttf)
build sdl2_ttf "$ttf_src" -DBUILD_SHARED_LIBS=OFF \
  -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
  -DSDL2_DIR="$staging/lib/cmake/SDL2"
keep_licences SDL2_ttf "$ttf_src" LICENSE.txt

# PNG and JPEG (the only formats of the game's icons) from the built-in stb loader.
img_src=$(src_dir libsdl2-image)
build sdl2_image "$img_src" -DBUILD_SHARED_LIBS=OFF \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_BACKEND_WIC=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
  -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
  -DSDL2IMAGE_XV=OFF -DSDL2_DIR="$staging/lib/cmake/SDL2"
keep_licences SDL2_image "$img_src" LICENSE.txt

# One line per library for the program's licence index; FreeType's licence
# asks for its credit line, with the year of the release used.
version_in() { local d=${1##*/}; d=${d#"$2"-}; echo "${d%%+*}"; }
ft_year=$(sed -n 's/^Copyright (C) [0-9]*-\([0-9]*\) by.*/\1/p' "$ft_src/README" | head -n1)
cat >"$staging/licenses/NOTICE.txt" <<NOTICE
SDL2 $(version_in "$sdl_src" libsdl2): zlib licence. See SDL2.txt.
SDL2_ttf $(version_in "$ttf_src" libsdl2-ttf): zlib licence. See SDL2_ttf.txt.
SDL2_image $(version_in "$img_src" libsdl2-image), with stb_image (public domain or MIT): zlib licence. See SDL2_image.txt.
FreeType $(version_in "$ft_src" freetype): the FreeType Project Licence. See FreeType.txt.
  Portions of this software are copyright © ${ft_year} The FreeType Project
  (www.freetype.org). All rights reserved.
NOTICE

for lib in libSDL2.a libfreetype.a libSDL2_ttf.a libSDL2_image.a; do
  [[ -f "$staging/lib/$lib" ]] || { log "missing $lib after the build"; exit 1; }
done
publish_prefix "$staging" "$prefix"
