/*
 * Builds byte-string keys for the two bounded memories. Each key starts with the raw bytes of the
 * font's face pointer and pixel size, so entries of different faces or sizes never share a key.
 */
#include "render/text_cache.h"

#include <cstring>

namespace nuriham {
namespace {

std::string font_key(const Font& font) {
  const TTF_Font* face = font.get();
  const int size = font.pixel_size();
  std::string key(sizeof face + sizeof size, '\0');
  std::memcpy(key.data(), &face, sizeof face);
  std::memcpy(key.data() + sizeof face, &size, sizeof size);
  return key;
}

}  // namespace

TextCache::TextCache(std::size_t capacity) : images_(capacity), lines_(capacity) {}

TextImage TextCache::render(const Font& font, std::string_view text, Color color) {
  // Returns before any key is built, so nothing is stored for an empty text or an invalid font.
  if (text.empty() || !font.valid()) return nullptr;
  std::string key = font_key(font);
  // Only r, g and b enter the key.
  key.push_back(static_cast<char>(color.r));
  key.push_back(static_cast<char>(color.g));
  key.push_back(static_cast<char>(color.b));
  key.append(text);
  return images_.get_or_make(key, [&] { return AlphaImage::from(font.render(text, color)); });
}

const std::vector<std::string>& TextCache::lines(const Font& font, std::string_view kind,
                                                 std::string_view text, int width,
                                                 const LinesMaker& make) {
  std::string key = font_key(font);
  key.append(reinterpret_cast<const char*>(&width), sizeof width);
  key.append(kind);
  // The NUL separates kind from text, so that kind "ab" with text "c" differs from kind "a" with
  // text "bc".
  key.push_back('\0');
  key.append(text);
  return lines_.get_or_make(key, make);
}

void TextCache::clear() {
  images_.clear();
  lines_.clear();
}

}  // namespace nuriham
