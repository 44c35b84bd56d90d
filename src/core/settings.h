// Settings: window and type sizes, frame timing, colours and the game states.
// Fixed once at start; nothing here touches the display (platform/display.h
// reads the desktop size that the window size follows).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/types.h"

namespace nuriham {

inline constexpr int FPS = 60;
inline constexpr int FEEDBACK_DURATION = 72;
// The top of the play screens' board, whatever the window size; the heads-up
// bar above it ends at least TOP_BAR_GAP above it.
inline constexpr int BOARD_TOP = 130;
inline constexpr int TOP_BAR_GAP = 8;

struct ColorTable {
  Color WHITE{255, 255, 255};
  Color BLACK{50, 56, 52};
  Color DARK_GRAY{106, 116, 108};
  Color LIGHT_GRAY{233, 240, 232};
  Color BACKGROUND{247, 251, 246};
  Color PANEL{233, 244, 232};
  Color PANEL_BORDER{152, 190, 154};
  Color SUCCESS{73, 171, 112};
  Color ERROR{215, 95, 95};
  Color ACCENT{250, 190, 96};
  Color HEADER{88, 146, 96};
  Color SOFT_BLUE{222, 239, 222};
};
inline constexpr ColorTable COLORS{};

enum class GameState : std::uint8_t {
  MENU,
  PLAYING,
  FEEDBACK,
  LEVEL_COMPLETE,
  GAME_COMPLETE,
  LICENSE
};

struct GameStateEntry {
  std::string_view key;
  GameState state;
  std::string_view value;
};
inline constexpr std::array<GameStateEntry, 6> GAME_STATES{{
    {"MENU", GameState::MENU, "menu"},
    {"PLAYING", GameState::PLAYING, "playing"},
    {"FEEDBACK", GameState::FEEDBACK, "feedback"},
    {"LEVEL_COMPLETE", GameState::LEVEL_COMPLETE, "level_complete"},
    {"GAME_COMPLETE", GameState::GAME_COMPLETE, "game_complete"},
    {"LICENSE", GameState::LICENSE, "license"},
}};

// The string value of a state ("menu", "playing", ...).
constexpr std::string_view state_value(GameState s) {
  return GAME_STATES[static_cast<std::size_t>(s)].value;
}

struct ScreenSize {
  int width = 1440;
  int height = 900;
  friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

// Window and type sizes, fixed once at start.
struct Settings {
  int SCREEN_WIDTH = 1440;
  int SCREEN_HEIGHT = 900;
  int FONT_SIZE_LARGE = 67;
  int FONT_SIZE_MEDIUM = 49;
  int FONT_SIZE_SMALL = 34;
};

// Type sizes follow from the window height.
Settings settings_for_screen(ScreenSize size);

// The window size for a desktop of the given size (pure arithmetic).
ScreenSize window_size_for_desktop(int desktop_width, int desktop_height);

}  // namespace nuriham
