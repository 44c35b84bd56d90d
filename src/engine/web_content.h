// Web content blocks: positioned texts that the browser page draws over the
// canvas in place of the study and question screens' canvas text.
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/types.h"
#include "render/frame.h"

namespace nuriham {

// The extra fields are the text block's style (render/frame.h), a colour
// turned into "#rrggbb" when the block is built.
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
