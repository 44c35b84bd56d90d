/*
 * Computes window and type sizes from plain numbers without touching the display. At height 900
 * the fonts come to 67, 49 and 34. At height 740 they come to 55, 40 and 28, the last at its
 * floor.
 */
#include "core/settings.h"

#include <algorithm>

namespace nuriham {

Settings settings_for_screen(ScreenSize size) {
  Settings s;
  s.SCREEN_WIDTH = size.width;
  s.SCREEN_HEIGHT = size.height;
  // Integer arithmetic in thousandths keeps the truncation exact.
  s.FONT_SIZE_LARGE = std::max(52, size.height * 75 / 1000);
  s.FONT_SIZE_MEDIUM = std::max(38, size.height * 55 / 1000);
  s.FONT_SIZE_SMALL = std::max(28, size.height * 38 / 1000);
  return s;
}

ScreenSize window_size_for_desktop(int desktop_width, int desktop_height) {
  return {std::min(1440, std::max(1100, desktop_width - 60)),
          std::min(900, std::max(740, desktop_height - 90))};
}

}  // namespace nuriham
