// The end-to-end tests' state lines: what they say at each step of a level
// played through SDL's real event queue, that an unchanged frame writes
// nothing, and that only NURIHAM_TEST_STATE=1 switches them on.
#include "app/state_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_fixture.h"

namespace nuriham {
namespace {

using namespace nuriham::testing;

class StateLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = make_game(tmp_.path() / "session_logs");
    game_->attach_presenter(
        std::make_unique<StateLines>([this](std::string_view line) { lines_.emplace_back(line); }));
  }
  // The lines written since the last call.
  std::vector<std::string> take() { return std::exchange(lines_, {}); }

  TempDir tmp_;
  std::unique_ptr<Game> game_;
  std::vector<std::string> lines_;
};

TEST_F(StateLinesTest, OneLinePerChangeThroughTheFirstAnswers) {
  game_->step();
  game_->step();
  EXPECT_EQ(take(), std::vector<std::string>{"nuriham-state state=menu level=1 question=1 study=0 "
                                             "focus=0 feedback=0 answers=0 session=0\n"});

  push_key(SDLK_SPACE);  // start: the shopping list
  game_->step();
  game_->step();
  EXPECT_EQ(take(), std::vector<std::string>{"nuriham-state state=playing level=1 question=1 "
                                             "study=1 focus=0 feedback=0 answers=0 session=1\n"});

  push_key(SDLK_RETURN);  // past the list: the answers
  game_->step();
  EXPECT_EQ(take(), std::vector<std::string>{"nuriham-state state=playing level=1 question=1 "
                                             "study=0 focus=0 feedback=0 answers=0 session=1\n"});

  push_key(SDLK_RIGHT);  // the ring to the second answer
  game_->step();
  EXPECT_EQ(take(), std::vector<std::string>{"nuriham-state state=playing level=1 question=1 "
                                             "study=0 focus=1 feedback=0 answers=0 session=1\n"});

  push_key(SDLK_SPACE);  // answers it: the feedback runs for its whole length
  game_->step();
  EXPECT_EQ(take(), std::vector<std::string>{"nuriham-state state=feedback level=1 question=1 "
                                             "study=0 focus=1 feedback=1 answers=1 session=1\n"});
  run_out_feedback(*game_);
  EXPECT_EQ(take(), std::vector<std::string>{"nuriham-state state=playing level=1 question=2 "
                                             "study=0 focus=0 feedback=0 answers=1 session=1\n"});

  push_key(SDLK_ESCAPE);  // leaves play: the session is finished
  game_->step();
  EXPECT_EQ(take(), std::vector<std::string>{"nuriham-state state=menu level=1 question=2 "
                                             "study=0 focus=0 feedback=0 answers=1 session=0\n"});
}

TEST(StateLinesSwitch, OnlyTheValueOneSwitchesThemOn) {
  const std::string name(TEST_STATE_VARIABLE);
  struct Case {
    const char* value;  // null: the variable is not set
    bool on;
  };
  for (const Case c : {Case{nullptr, false}, Case{"", false}, Case{"0", false}, Case{"yes", false},
                       Case{"1", true}}) {
    if (c.value) {
      ASSERT_EQ(SDL_setenv(name.c_str(), c.value, 1), 0);
    } else {
      ::unsetenv(name.c_str());
    }
    EXPECT_EQ(state_lines_requested(), c.on) << (c.value ? c.value : "(unset)");
  }
  ::unsetenv(name.c_str());
}

}  // namespace
}  // namespace nuriham
