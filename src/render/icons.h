// Icon images of the engine (pictures in assets/icons/), loaded once per
// (file name, maximum size) and kept for the life of the process.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/paths.h"
#include "platform/sdl_handles.h"

namespace nuriham {

// The image assets/icons/<file_name> under base, with per-pixel alpha,
// scaled down smoothly to fit max_size x max_size (never enlarged); no value
// when it cannot be loaded. Failures are remembered too, so a missing file is
// tried once per size.
std::optional<SharedSurface> load_icon(const std::string& file_name, int max_size,
                                       const std::filesystem::path& base = resource_dir());

// Area-averaging down-scaling of an ARGB8888 image to w x h (premultiplied,
// so transparent pixels do not darken the edges).
SurfacePtr scale_down_smooth(const SDL_Surface* src, int w, int h);

}  // namespace nuriham
