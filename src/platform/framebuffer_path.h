// How SDL shows a window surface on X11. Unless told otherwise it uploads the
// whole surface to an OpenGL texture at every present, which costs little on
// a graphics card but a great deal on a machine whose OpenGL is Mesa's
// software rasteriser (older PCs, virtual machines): there the window system's
// own path (MIT-SHM) is many times cheaper.
#pragma once

#include <string>
#include <string_view>

namespace nuriham {

// Whether an OpenGL renderer string names a software rasteriser (llvmpipe,
// softpipe, "Software Rasterizer").
bool is_software_gl_renderer(std::string_view renderer);

// The renderer string of OpenGL as a hidden throw-away window gets it;
// empty when no OpenGL context can be made. SDL's video must be running.
std::string probe_gl_renderer();

// Once SDL's video runs and before the first window surface: on X11, when
// the user has not set SDL_HINT_FRAMEBUFFER_ACCELERATION and OpenGL is a
// software rasteriser, sets the hint to "0" so that SDL presents through
// the native path. Returns whether it set the hint.
bool prefer_native_framebuffer_over_software_gl();

}  // namespace nuriham
