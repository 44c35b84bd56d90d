/*
 * Decides how SDL presents window surfaces on X11. A hidden 1 by 1 window obtains the OpenGL
 * renderer name. When that name marks a software rasteriser, SDL's framebuffer acceleration hint
 * is set to "0".
 */
#include "platform/framebuffer_path.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace nuriham {

bool is_software_gl_renderer(std::string_view renderer) {
  std::string lower(renderer);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // A case-insensitive substring test: "LLVMPIPE", lowered, matches "llvmpipe".
  for (const char* name : {"llvmpipe", "softpipe", "software rasterizer"}) {
    if (lower.find(name) != std::string::npos) return true;
  }
  return false;
}

std::string probe_gl_renderer() {
  // The window is hidden and 1 by 1, so the probe shows nothing on screen.
  SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window == nullptr) return {};
  std::string renderer;
  if (SDL_GLContext context = SDL_GL_CreateContext(window)) {
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    // Looked up through SDL while the new context is current; a missing function or a null string
    // leaves the result empty.
    if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))) {
      if (const unsigned char* text = get(kGlRenderer)) {
        renderer = reinterpret_cast<const char*>(text);
      }
    }
    // The context is deleted before the window it was made for.
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(window);
  return renderer;
}

bool prefer_native_framebuffer_over_software_gl() {
  // Any value the user set, "1" included, is left alone.
  if (SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION) != nullptr) return false;  // the user's
  const char* driver = SDL_GetCurrentVideoDriver();
  // Only X11 has both paths; elsewhere SDL's choice stands.
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return false;
  // An empty string, meaning no context could be made, never counts as software.
  if (!is_software_gl_renderer(probe_gl_renderer())) return false;
  // Reports true only when SDL accepted the hint.
  return SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0") == SDL_TRUE;
}

}  // namespace nuriham
