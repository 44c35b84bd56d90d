// The desktop entry's clean-up and its report of a failure, with the game
// driven through SDL's real event queue.
#include "app/entry.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "support/game_fixture.h"
#include "support/session_csv.h"

namespace nuriham {
namespace {

using namespace nuriham::testing;

// The session name: the log file is named after it, and read_session_file checks rows against it.
const std::string KEY(Game::CONSTANTS.SESSION_NAME);

// Fails inside the frame loop once the first answer is counted.
class FaultAfterFirstAnswer final : public FramePresenter {
 public:
  explicit FaultAfterFirstAnswer(bool& thrown) : thrown_(thrown) {}
  // Runs before each update, so the throw comes on the first frame after the first answer is
  // counted; thrown_ lets the test tell that the fault fired.
  void before_update(ChoiceGame& game) override {
    if (game.session_active() && game.total_trials() == 1) {
      thrown_ = true;
      throw std::runtime_error("fault in the loop");
    }
  }

 private:
  bool& thrown_;
};

class DesktopEntry : public ::testing::Test {
 protected:
  std::filesystem::path log_dir() const { return tmp_.path() / "session_logs"; }
  std::vector<CsvRecord> rows() const {
    // No file means no row was ever written, which the test of a failed start expects.
    const auto file = log_dir() / (KEY + "_sessions.csv");
    if (!std::filesystem::exists(file)) return {};
    return read_session_file(file, KEY);
  }

  TempDir tmp_;
  std::ostringstream errors_;
};

TEST_F(DesktopEntry, AFailureInTheLoopIsReportedAndStillLeavesTheStoppedRow) {
  bool thrown = false;
  run_desktop(
      [&]() -> std::unique_ptr<ChoiceGame> {
        auto game = make_game(log_dir());
        game->attach_presenter(std::make_unique<FaultAfterFirstAnswer>(thrown));
        // These keys go into SDL's queue before the game is returned, so the loop reads them in
        // order on its first frames.
        push_key(SDLK_SPACE);  // start
        push_key(SDLK_SPACE);  // past the study screen
        push_key(SDLK_SPACE);  // answers option 0
        return game;
      },
      errors_);
  EXPECT_TRUE(thrown);
  EXPECT_EQ(errors_.str(), "누리함이 오류로 멈췄습니다: fault in the loop\n");
  const auto r = rows();
  ASSERT_EQ(r.size(), 1u);
  // The second column holds the row's outcome. The session cut short by the throw is still written
  // as stopped, with exactly the one answer counted.
  EXPECT_EQ(r[0][1], "stopped");
  EXPECT_EQ(column(r[0], "correct_actions") + column(r[0], "wrong_actions"), 1);
}

TEST_F(DesktopEntry, AGameThatCannotStartIsReportedInOneLine) {
  run_desktop([]() -> std::unique_ptr<ChoiceGame> { throw std::runtime_error("window: gone"); },
              errors_);
  EXPECT_EQ(errors_.str(), "누리함을 시작하지 못했습니다: window: gone\n");
  // The factory threw before any game existed, so no session began and no log file was made.
  EXPECT_TRUE(rows().empty());
}

TEST_F(DesktopEntry, ClosingTheWindowEndsTheEntryQuietly) {
  run_desktop(
      [&]() -> std::unique_ptr<ChoiceGame> {
        auto game = make_game(log_dir());
        push_key(SDLK_SPACE);  // start: a session begins
        // Quit follows start in the queue, so the loop ends with a session still open; it is
        // closed into a stopped row and nothing reaches errors_.
        push_quit();
        return game;
      },
      errors_);
  EXPECT_EQ(errors_.str(), "");
  const auto r = rows();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0][1], "stopped");
}

}  // namespace
}  // namespace nuriham
