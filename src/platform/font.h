// A TrueType face at one pixel size.
#pragma once

#include <string>
#include <string_view>

#include "engine/types.h"
#include "platform/sdl_handles.h"

namespace nuriham {

struct TextSize {
  int width = 0;
  int height = 0;
};

class Font {
 public:
  Font() = default;
  Font(TtfFontPtr face, int pixel_size) : face_(std::move(face)), pixel_size_(pixel_size) {}

  bool valid() const { return face_ != nullptr; }
  TTF_Font* get() const { return face_.get(); }
  int pixel_size() const { return pixel_size_; }

  // The recommended distance between baselines.
  int line_size() const;
  // The size of text as it would render; an empty text is 0 wide.
  TextSize size(std::string_view text) const;
  // Anti-aliased rendering on a transparent background; an empty text (or a
  // font that failed to open) gives no image.
  SurfacePtr render(std::string_view text, Color color) const;

 private:
  TtfFontPtr face_;
  int pixel_size_ = 0;
};

}  // namespace nuriham
