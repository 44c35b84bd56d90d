// Memory of rendered texts and wrapped lines, so that an unchanged screen
// does not render or measure its texts again every frame.
//
// Entries are keyed by the font's face and pixel size, so a font must stay
// open while the cache may still hand out its entries (the renderer's cache
// lives no longer than the fonts drawn with it). Both memories are bounded:
// the least recently used entry goes first.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/types.h"
#include "platform/fonts.h"
#include "platform/sdl_handles.h"
#include "render/surface_draw.h"

namespace nuriham {

template <class V>
class LruMap {
 public:
  explicit LruMap(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

  // The value under key, computing and storing it when missing.
  template <class Make>
  const V& get_or_make(const std::string& key, Make&& make) {
    if (auto it = index_.find(key); it != index_.end()) {
      order_.splice(order_.begin(), order_, it->second);
      return it->second->second;
    }
    order_.emplace_front(key, make());
    index_.emplace(key, order_.begin());
    if (order_.size() > capacity_) {
      index_.erase(order_.back().first);
      order_.pop_back();
    }
    return order_.front().second;
  }
  std::size_t size() const { return order_.size(); }
  void clear() {
    index_.clear();
    order_.clear();
  }

 private:
  std::size_t capacity_;
  std::list<std::pair<std::string, V>> order_;
  std::unordered_map<std::string, typename std::list<std::pair<std::string, V>>::iterator> index_;
};

class TextCache {
 public:
  explicit TextCache(std::size_t capacity = 256);

  // The image of text in colour, as Font::render makes it; null for an empty
  // text. The image stays valid for as long as the caller holds it.
  TextImage render(const Font& font, std::string_view text, Color color);

  // The lines that make(text) computes for this font and width, remembered
  // under (font, width, kind, text). The reference stays valid until the next
  // call of lines().
  using LinesMaker = std::function<std::vector<std::string>()>;
  const std::vector<std::string>& lines(const Font& font, std::string_view kind,
                                        std::string_view text, int width, const LinesMaker& make);

  std::size_t rendered_count() const { return images_.size(); }
  void clear();

 private:
  LruMap<TextImage> images_;
  LruMap<std::vector<std::string>> lines_;
};

}  // namespace nuriham
