// Web content blocks: positioned texts that the browser page draws over the
// canvas in place of the study and question screens' canvas text.
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/types.h"

namespace nuriham {

// A value of an extra field: an integer, a real number, a text, or a colour
// (turned into "#rrggbb" when the block is built).
using BlockValue = std::variant<int, double, std::string, Color>;
using BlockField = std::pair<std::string, BlockValue>;

struct WebContentBlock {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  std::string text;
  std::vector<BlockField> extra;  // in the caller's order
  friend bool operator==(const WebContentBlock&, const WebContentBlock&) = default;
};

// A colour as "#" and six lower-case hex digits; any other value unchanged.
BlockValue css_color(const BlockValue& value);

}  // namespace nuriham
