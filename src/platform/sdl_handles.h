// Owning handles for SDL objects: each frees its object when it goes away.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace nuriham {

struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using SharedSurface = std::shared_ptr<SDL_Surface>;
using TtfFontPtr = std::unique_ptr<TTF_Font, SdlDeleter>;

inline SharedSurface share(SurfacePtr s) { return SharedSurface(s.release(), SdlDeleter{}); }

}  // namespace nuriham
