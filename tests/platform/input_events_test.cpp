// SDL's events as the game's input: which events mean what, which copies of
// one tap are dropped, and how a window close ends a batch read from SDL's
// real event queue.
#include "platform/input_events.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/sdl_handles.h"

namespace nuriham {

// Lets gtest print an Input in failure messages; the name is looked up by the kind's underlying
// value, so the array must follow the order of Input::Kind.
void PrintTo(const Input& in, std::ostream* os) {
  static const char* const kinds[] = {"press", "confirm", "back", "guide", "move", "wheel", "quit"};
  *os << kinds[static_cast<int>(in.kind)] << " pos=(" << in.pos.x << "," << in.pos.y
      << ") touch=" << in.from_touch << " direction=" << static_cast<int>(in.direction)
      << " wheel=" << in.wheel_steps;
}

namespace {

// A nonzero repeat marks SDL's auto-repeat of a held key, which translate_event ignores, as the
// held_key_repeats case shows.
SDL_Event key(SDL_Keycode sym, Uint32 type = SDL_KEYDOWN, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.sym = sym;
  return e;
}

// Passing SDL_TOUCH_MOUSEID as which makes the mouse copy that SDL emits for a touch;
// translate_event drops it so the tap counts once, through its finger event.
SDL_Event mouse(int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0,
                Uint32 type = SDL_MOUSEBUTTONDOWN) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Coordinates are fractions of the window, from 0 to 1; SDL_MOUSE_TOUCHID as touch marks a finger
// event made from the mouse, which is dropped for the same reason.
SDL_Event finger(float x, float y, SDL_TouchID touch = 1, Uint32 type = SDL_FINGERDOWN) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// A flipped direction reverses the sign, so wheel(2, SDL_MOUSEWHEEL_FLIPPED) reads as two steps
// the other way, -2.
SDL_Event wheel(int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  e.wheel.direction = direction;
  return e;
}

SDL_Event of_type(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

SDL_Event window_event(Uint8 what) {
  SDL_Event e = of_type(SDL_WINDOWEVENT);
  e.window.event = what;
  return e;
}

// An empty input means the event must yield nothing; the name becomes the test's suffix.
struct EventCase {
  const char* name;
  SDL_Event event;
  std::optional<Input> input;
};

class EventTable : public ::testing::TestWithParam<EventCase> {};

TEST_P(EventTable, EventMeansInput) {
  // With no page metrics, positions come straight from SDL through the unscaled 1440 x 900
  // viewport, so finger (0.5, 0.25) lands on (0.5 * 1440, 0.25 * 900) = (720, 225).
  const CanvasMetricsProvider no_page = [] { return std::optional<CanvasMetrics>(); };
  EXPECT_EQ(translate_event(GetParam().event, Viewport::unscaled(1440, 900), no_page),
            GetParam().input);
}

using K = Input::Kind;
// Keypad Enter stays unmapped, unlike Return. Among window events only exposure, restore,
// maximise, size change and display change ask for a redraw, as does a render-target reset, while
// moves and focus changes are ignored.
INSTANTIATE_TEST_SUITE_P(
    Events, EventTable,
    ::testing::Values(
        EventCase{"space", key(SDLK_SPACE), Input::of(K::confirm)},
        EventCase{"return_key", key(SDLK_RETURN), Input::of(K::confirm)},
        EventCase{"keypad_enter", key(SDLK_KP_ENTER), std::nullopt},
        EventCase{"escape", key(SDLK_ESCAPE), Input::of(K::back)},
        EventCase{"i", key(SDLK_i), Input::of(K::guide)},
        EventCase{"left", key(SDLK_LEFT), Input::move_towards(Direction::left)},
        EventCase{"right", key(SDLK_RIGHT), Input::move_towards(Direction::right)},
        EventCase{"up", key(SDLK_UP), Input::move_towards(Direction::up)},
        EventCase{"down", key(SDLK_DOWN), Input::move_towards(Direction::down)},
        EventCase{"other_key", key(SDLK_a), std::nullopt},
        EventCase{"held_key_repeats", key(SDLK_SPACE, SDL_KEYDOWN, 1), std::nullopt},
        EventCase{"key_release", key(SDLK_SPACE, SDL_KEYUP), std::nullopt},
        EventCase{"left_button", mouse(300, 200), Input::press_at({300, 200})},
        EventCase{"right_button", mouse(300, 200, SDL_BUTTON_RIGHT), std::nullopt},
        EventCase{"middle_button", mouse(300, 200, SDL_BUTTON_MIDDLE), std::nullopt},
        EventCase{"touch_as_mouse", mouse(300, 200, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                  std::nullopt},
        EventCase{"button_release", mouse(300, 200, SDL_BUTTON_LEFT, 0, SDL_MOUSEBUTTONUP),
                  std::nullopt},
        EventCase{"finger", finger(0.5f, 0.25f), Input::press_at({720, 225}, true)},
        EventCase{"mouse_as_touch", finger(0.5f, 0.25f, SDL_MOUSE_TOUCHID), std::nullopt},
        EventCase{"finger_up", finger(0.5f, 0.25f, 1, SDL_FINGERUP), std::nullopt},
        EventCase{"finger_motion", finger(0.5f, 0.25f, 1, SDL_FINGERMOTION), std::nullopt},
        EventCase{"wheel_up", wheel(2), Input::wheel_turn(2)},
        EventCase{"wheel_down", wheel(-3), Input::wheel_turn(-3)},
        EventCase{"wheel_flipped", wheel(2, SDL_MOUSEWHEEL_FLIPPED), Input::wheel_turn(-2)},
        EventCase{"quit", of_type(SDL_QUIT), Input::of(K::quit)},
        EventCase{"motion", of_type(SDL_MOUSEMOTION), std::nullopt},
        EventCase{"window_event", of_type(SDL_WINDOWEVENT), std::nullopt},
        EventCase{"window_exposed", window_event(SDL_WINDOWEVENT_EXPOSED), Input::of(K::redraw)},
        EventCase{"window_restored", window_event(SDL_WINDOWEVENT_RESTORED), Input::of(K::redraw)},
        EventCase{"window_maximized", window_event(SDL_WINDOWEVENT_MAXIMIZED),
                  Input::of(K::redraw)},
        EventCase{"window_resized", window_event(SDL_WINDOWEVENT_SIZE_CHANGED),
                  Input::of(K::redraw)},
        EventCase{"window_display", window_event(SDL_WINDOWEVENT_DISPLAY_CHANGED),
                  Input::of(K::redraw)},
        EventCase{"window_moved", window_event(SDL_WINDOWEVENT_MOVED), std::nullopt},
        EventCase{"window_focus", window_event(SDL_WINDOWEVENT_FOCUS_GAINED), std::nullopt},
        EventCase{"render_targets_reset", of_type(SDL_RENDER_TARGETS_RESET), Input::of(K::redraw)}),
    [](const auto& info) { return std::string(info.param.name); });

// SDL_PushEvent returns 1 when the event was queued; the batch test below reads back from SDL's
// real queue.
void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

// Space down gives confirm, its release gives nothing, the click gives a press, and then comes
// quit; reading ends at the quit and empties the queue behind it.
TEST(InputBatch, TakesTheQueueInOrderAndDropsWhatFollowsAQuit) {
  const Viewport screen = Viewport::unscaled(1440, 900);
  push(key(SDLK_SPACE));
  push(key(SDLK_SPACE, SDL_KEYUP));
  push(mouse(10, 20));
  push(of_type(SDL_QUIT));
  push(key(SDLK_ESCAPE));
  EXPECT_EQ(
      read_input_batch(screen),
      (std::vector<Input>{Input::of(K::confirm), Input::press_at({10, 20}), Input::of(K::quit)}));
  // The escape after the quit went with it; it is not left for the next frame.
  EXPECT_TRUE(read_input_batch(screen).empty());

  // One read must drain the whole queue, not only its first chunk, so all 150 arrows come back
  // from a single call.
  for (int i = 0; i < 150; ++i) push(key(SDLK_RIGHT));  // more than one chunk
  EXPECT_EQ(read_input_batch(screen).size(), 150u);
}

}  // namespace
}  // namespace nuriham
