#!/usr/bin/env bash
# Builds SDL2, FreeType, SDL2_ttf and SDL2_image for the browser from Debian's
# own source packages (Emscripten's ports download at build time, which is not
# possible here) and installs them as static libraries into a prefix outside
# the work tree, keyed by the package versions. A complete prefix is reused.
#
# Prints the prefix on the last line of standard output.
# Usage: build-web-deps.sh [cache-root]   (default ~/.cache/nuriham-web)
set -euo pipefail

cache_root="${1:-${NURIHAM_WEB_CACHE:-$HOME/.cache/nuriham-web}}"
# emcc's JS optimiser needs Debian's acorn, which a newer node does not find by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

log() { echo "build-web-deps: $*" >&2; }

source "$(dirname "$0")/lib/debian-sources.sh"

# Bump when the build options below change, so an old prefix is not reused.
recipe=2
key="r${recipe}_$(library_versions_key)"
prefix="$cache_root/$key"

configure=(emcmake cmake)
begin_build "$cache_root" "$prefix"

# The game draws into the window surface and plays no sound: leave out the
# 2D renderer, OpenGL (and with it the page-side WebGL glue), audio and the
# input devices it never opens, which keeps the download small.
build sdl2 "$(src_dir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_AUDIO=OFF \
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF
# Only TrueType outlines: register the TrueType driver, its sfnt tables, the
# glyph-name tables and the anti-aliasing renderer, so the other font
# formats' code drops out at link time.
ft_src=$(src_dir freetype)
cat >"$ft_src/include/freetype/config/ftmodule.h" <<'FTMOD'
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FTMOD
build freetype "$ft_src" -DBUILD_SHARED_LIBS=OFF \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build sdl2_ttf "$(src_dir libsdl2-ttf)" -DBUILD_SHARED_LIBS=OFF \
  -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
  -DSDL2_DIR="$staging/lib/cmake/SDL2"
build sdl2_image "$(src_dir libsdl2-image)" -DBUILD_SHARED_LIBS=OFF \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
  -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
  -DSDL2IMAGE_XV=OFF -DSDL2_DIR="$staging/lib/cmake/SDL2"

for lib in libSDL2.a libfreetype.a libSDL2_ttf.a libSDL2_image.a; do
  [[ -f "$staging/lib/$lib" ]] || { log "missing $lib after the build"; exit 1; }
done
publish_prefix "$staging" "$prefix"
