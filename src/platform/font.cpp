/*
 * Measures and renders UTF-8 text with SDL_ttf through the face a Font owns. Each call copies the
 * view into a std::string, because SDL_ttf needs a NUL-terminated string. A Font without a face
 * gives zero sizes and no surface.
 */
#include "platform/font.h"

namespace nuriham {

int Font::line_size() const { return face_ ? TTF_FontLineSkip(face_.get()) : 0; }

TextSize Font::size(std::string_view text) const {
  TextSize out;
  if (!face_) return out;
  const std::string s(text);
  if (s.empty()) {
    // An empty text reports the font's height with width 0, so a blank line still takes vertical
    // space.
    out.height = TTF_FontHeight(face_.get());
    return out;
  }
  // A measuring failure gives 0 by 0, not partial values.
  if (TTF_SizeUTF8(face_.get(), s.c_str(), &out.width, &out.height) != 0) return TextSize{};
  return out;
}

SurfacePtr Font::render(std::string_view text, Color color) const {
  if (!face_ || text.empty()) return nullptr;
  const std::string s(text);
  return SurfacePtr(
      TTF_RenderUTF8_Blended(face_.get(), s.c_str(), SDL_Color{color.r, color.g, color.b, 255}));
}

}  // namespace nuriham
