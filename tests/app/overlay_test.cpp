// The overlay on a real Game that behaves as the browser build (is_web), with
// a page written in C++ in place of window.__halvoGameUi: the page actions,
// the state objects sent, and the golden texts the browser tests share.
#include "web/web_dom_overlay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/fixed_first_level.h"
#include "support/game_fixture.h"
#include "support/pixels.h"
#include "support/session_csv.h"
#include "support/test_page.h"

namespace nuriham {
namespace {

using testing::TempDir;
using testing::TestPage;

std::string expected(const char* name) {
  const auto file =
      std::filesystem::path(__FILE__).parent_path().parent_path() / "web" / "expected" / name;
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A member of a payload object by its key.
JsonValue member(const JsonValue& object, const std::string& key) {
  for (const auto& [k, v] : std::get<JsonObject>(object.value)) {
    if (k == key) return v;
  }
  ADD_FAILURE() << "no member " << key;
  return {};
}

// ---- overlay on a game ----

class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineOptions o = testing::test_options(dir.path());
    o.is_web = true;
    // No second place for rows: nothing is written outside the test's directory.
    o.session_fallback_dirs = [] { return std::vector<std::filesystem::path>(); };
    // The journal written in step with the frames: a test that replaces the log
    // directory must not race the writer thread for it.
    o.session_journal = SessionJournal::Mode::synchronous;
    game = std::make_unique<Game>(o, RandomEngine(11), fixed_first_level());
    page = std::make_shared<TestPage>();
    overlay = apply_web_dom_overlay(*game, page);
    ASSERT_NE(overlay, nullptr);
  }

  // Runs one frame and returns the text the page now shows.
  std::string frame() {
    game->step();
    return page->states.empty() ? std::string() : page->states.back();
  }
  JsonValue payload() { return build_payload(*game, overlay->halvo_overlay_capture()); }
  std::string payload_text() { return json_encode(payload()); }

  void answer(int option) {
    const Rect r = game->option_rects().at(option);
    testing::push_mouse(r.centerx(), r.centery());
    frame();
  }
  // From the menu through the study screen to the first question.
  void start_and_pass_study() {
    page->push("start");
    frame();
    testing::push_key(SDLK_SPACE);
    frame();
  }
  // Brings the game to a state by play, from wherever it is.
  void reach(GameState state) {
    if (game->state() != GameState::MENU) game->go_menu();
    switch (state) {
      case GameState::MENU:
        break;
      case GameState::LICENSE:
        testing::push_key(SDLK_i);
        frame();
        break;
      case GameState::PLAYING:
        start_and_pass_study();
        break;
      case GameState::FEEDBACK:
        start_and_pass_study();
        answer(0);
        break;
      case GameState::LEVEL_COMPLETE:
        start_and_pass_study();
        testing::play_level_by_moves(*game, [](int n) { return n == 5; });
        break;
      case GameState::GAME_COMPLETE:
        testing::play_game_by_moves(*game);
        break;
    }
    ASSERT_EQ(game->state(), state);
  }
  int csv_rows() {
    std::ifstream in(game->session_logger().file_path());
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n > 0 ? n - 1 : 0;  // without the header
  }

  TempDir dir;
  std::unique_ptr<Game> game;
  std::shared_ptr<TestPage> page;
  WebDomOverlay* overlay = nullptr;
};

TEST(Overlay, DesktopGameIsLeftUntouched) {
  TempDir dir;
  auto page = std::make_shared<TestPage>();
  auto desktop = testing::make_game(dir.path());
  EXPECT_EQ(apply_web_dom_overlay(*desktop, page), nullptr);
  desktop->step();
  // The renderer still draws the menu into the window: the title's ink.
  const auto dark = [](Color c) { return testing::channel_distance(c, COLORS.BLACK) < 50; };
  EXPECT_TRUE(testing::ink_box(desktop->screen(), Rect{0, 60, 1440, 140}, dark).any);
  EXPECT_TRUE(page->states.empty());
  EXPECT_EQ(page->consume_calls, 0);
}

TEST_F(OverlayTest, MenuPayloadIsSentExactly) { EXPECT_EQ(frame(), expected("menu.json")); }

TEST_F(OverlayTest, QuestionScreenPayloadOfTheWorkedExample) {
  start_and_pass_study();
  ASSERT_EQ(game->state(), GameState::PLAYING);
  EXPECT_EQ(page->states.back(), expected("question.json"));
}

TEST_F(OverlayTest, StudyScreenSendsItsTopBarAndBlocks) {
  page->push("start");
  frame();
  const JsonValue p = payload();
  EXPECT_EQ(member(p, "leftLines"), JsonValue(JsonArray{"단계 1"}));
  EXPECT_EQ(member(p, "centerLine"), JsonValue("누리함을 외워 보세요."));
  EXPECT_EQ(member(p, "rightLines"), JsonValue(JsonArray{"1 / 1"}));
  EXPECT_EQ(member(p, "modalVisible"), JsonValue(false));
  std::vector<std::string> texts;
  const JsonValue blocks = member(p, "contentBlocks");
  for (const auto& b : std::get<JsonArray>(blocks.value)) {
    texts.push_back(std::get<std::string>(member(b, "text").value));
  }
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "오늘 장볼 것을 외워 보세요", "두부", "양파", "김",
                       "묶어서 외우면 더 잘 떠오릅니다.",
                       std::string("다 외우셨으면 화면을 누르거나 스페이스를 누르세요.")}));
}

TEST_F(OverlayTest, FeedbackChangesOnlyScoreAndToast) {
  start_and_pass_study();
  const std::string question = page->states.back();
  answer(1);  // 두부, right
  std::string right = question;
  right.replace(right.find(R"("\uc810\uc218 0")"), 16, R"("\uc810\uc218 1")");
  const std::string toast = R"("toastText": "")";
  right.replace(right.find(toast), toast.size(),
                R"("toastText": "\ub9de\uc558\uc2b5\ub2c8\ub2e4.")");
  EXPECT_EQ(page->states.back(), right);

  // The toast lasts 60 frames in the browser build, then the next question comes.
  const std::size_t sent = page->states.size();
  for (int i = 0; i < 58; ++i) frame();
  EXPECT_EQ(game->state(), GameState::FEEDBACK);
  EXPECT_EQ(page->states.size(), sent);
  frame();
  EXPECT_EQ(game->state(), GameState::PLAYING);
  answer(1);  // 감자 for 양파, wrong
  const std::string& wrong = page->states.back();
  EXPECT_NE(wrong.find(R"("rightLines": ["\uc810\uc218 1"])"), std::string::npos) << wrong;
  EXPECT_NE(wrong.find(json_encode("괜찮습니다. 다음 것을 떠올려 보세요.")), std::string::npos)
      << wrong;
}

TEST_F(OverlayTest, WholeLevelThroughPageActions) {
  start_and_pass_study();
  const int picks[6] = {1, 0, 2, 0, 3, 0};  // the last one wrong (양파 is option 1)
  for (int pick : picks) {
    answer(pick);
    testing::run_out_feedback(*game);
  }
  ASSERT_EQ(game->state(), GameState::LEVEL_COMPLETE);
  EXPECT_EQ(page->states.back(), expected("level_summary.json"));

  // Twenty identical frames on the summary cost no further setState.
  const std::size_t sent = page->states.size();
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_EQ(page->states.size(), sent);

  page->push("next");
  frame();
  EXPECT_EQ(game->state(), GameState::PLAYING);
  EXPECT_EQ(game->level_manager().current_level(), 1);
  EXPECT_TRUE(game->level_study_active());
  EXPECT_EQ(page->states.size(), sent + 1);
  EXPECT_EQ(page->focus_calls, 2);  // start and next
}

TEST_F(OverlayTest, MenuFromLevelSummaryWritesOneStoppedRowAndStartBeginsAfresh) {
  start_and_pass_study();
  for (int pick : {1, 0, 2, 0, 3, 1}) {
    answer(pick);
    testing::run_out_feedback(*game);
  }
  ASSERT_EQ(game->state(), GameState::LEVEL_COMPLETE);
  EXPECT_EQ(csv_rows(), 0);
  page->push("menu");
  EXPECT_EQ(frame(), expected("menu.json"));
  EXPECT_EQ(csv_rows(), 1);
  std::ifstream in(game->session_logger().file_path());
  std::string header, row;
  std::getline(in, header);
  std::getline(in, row);
  EXPECT_NE(row.find("stopped"), std::string::npos) << row;
  EXPECT_TRUE(game->summary_lines().empty());

  page->push("start");
  frame();
  EXPECT_EQ(game->total_score(), 0);
  EXPECT_EQ(game->total_trials(), 0);
  EXPECT_TRUE(game->session_active());
}

struct ActionCase {
  const char* name;
  GameState from;
  const char* action;
  GameState to;
  bool focused;
};

class ActionRuleTest : public OverlayTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ActionRuleTest, ActionIsHonouredOnlyInItsStates) {
  const ActionCase& c = GetParam();
  reach(c.from);
  page->push(c.action);
  const int focus_before = page->focus_calls;
  frame();
  EXPECT_EQ(game->state(), c.to);
  EXPECT_EQ(page->focus_calls - focus_before, c.focused ? 1 : 0);
  EXPECT_TRUE(page->actions.empty()) << "the word is consumed either way";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ActionRuleTest,
    ::testing::Values(
        ActionCase{"start_in_menu", GameState::MENU, "start", GameState::PLAYING, true},
        ActionCase{"start_while_playing", GameState::PLAYING, "start", GameState::PLAYING, false},
        ActionCase{"menu_while_playing", GameState::PLAYING, "menu", GameState::PLAYING, false},
        ActionCase{"menu_in_feedback", GameState::FEEDBACK, "menu", GameState::FEEDBACK, false},
        ActionCase{"next_in_menu", GameState::MENU, "next", GameState::MENU, false},
        ActionCase{"next_on_guide", GameState::LICENSE, "next", GameState::LICENSE, false},
        ActionCase{"start_on_guide", GameState::LICENSE, "start", GameState::LICENSE, false},
        ActionCase{"menu_on_guide", GameState::LICENSE, "menu", GameState::MENU, true},
        ActionCase{"menu_on_final", GameState::GAME_COMPLETE, "menu", GameState::MENU, true},
        ActionCase{"next_on_summary", GameState::LEVEL_COMPLETE, "next", GameState::PLAYING, true},
        ActionCase{"unknown_word", GameState::MENU, "begin", GameState::MENU, false},
        ActionCase{"upper_case", GameState::MENU, "START", GameState::MENU, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OverlayTest, MenuFromGuideOrFinalSummaryWritesNoRow) {
  reach(GameState::LICENSE);
  page->push("menu");
  frame();
  EXPECT_EQ(game->state(), GameState::MENU);
  EXPECT_EQ(csv_rows(), 0);
  reach(GameState::GAME_COMPLETE);
  const int rows = csv_rows();
  EXPECT_EQ(rows, 1) << "the final summary wrote the completed row";
  page->push("menu");
  frame();
  EXPECT_EQ(game->state(), GameState::MENU);
  EXPECT_EQ(csv_rows(), rows);
}

TEST_F(OverlayTest, StartAfterEscapeDuringFeedbackShowsNoStaleToast) {
  start_and_pass_study();
  answer(1);
  testing::push_key(SDLK_ESCAPE);
  frame();
  ASSERT_EQ(game->state(), GameState::MENU);
  page->push("start");
  frame();
  EXPECT_EQ(game->feedback_timer(), 0);
  EXPECT_EQ(game->feedback_text(), "");
  EXPECT_NE(page->states.back().find(R"("toastText": "")"), std::string::npos);
}

TEST_F(OverlayTest, TwoPendingActionsAreTakenInTwoFrames) {
  reach(GameState::LEVEL_COMPLETE);
  page->push("menu");
  page->push("start");
  frame();
  EXPECT_EQ(game->state(), GameState::MENU);
  frame();
  EXPECT_EQ(game->state(), GameState::PLAYING);
}

TEST_F(OverlayTest, LatePageGetsTheCurrentStateAtOnce) {
  page->here = false;
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_TRUE(page->states.empty());
  page->here = true;
  EXPECT_EQ(frame(), expected("menu.json"));
  frame();
  EXPECT_EQ(page->states.size(), 1u);
}

TEST_F(OverlayTest, FailedSetStateIsNotRepeated) {
  page->set_state_failures = 1;
  frame();
  frame();
  EXPECT_EQ(page->states.size(), 1u);
  page->push("start");
  frame();
  EXPECT_EQ(page->states.size(), 2u);
}

TEST_F(OverlayTest, DialogStatesAlwaysCarryTheirDialog) {
  struct Case {
    GameState state;
    const char* title;
    const char* primary;
    const char* secondary;
  };
  for (const Case& c : {Case{GameState::LEVEL_COMPLETE, "단계를 마쳤습니다", "next", "menu"},
                        Case{GameState::GAME_COMPLETE, "모든 단계를 마쳤습니다", "menu", ""},
                        Case{GameState::LICENSE, "게임 안내", "menu", ""}}) {
    reach(c.state);
    const JsonValue p = build_payload(*game, OverlayCapture{});  // nothing drawn
    EXPECT_EQ(member(p, "modalVisible"), JsonValue(true)) << c.title;
    EXPECT_EQ(member(p, "blockPointer"), JsonValue(true)) << c.title;
    EXPECT_EQ(member(p, "hudVisible"), JsonValue(false)) << c.title;
    EXPECT_EQ(member(p, "modalTitle"), JsonValue(c.title));
    EXPECT_EQ(member(p, "modalLines"), JsonValue(JsonArray{})) << c.title;
    EXPECT_EQ(member(p, "primaryAction"), JsonValue(c.primary)) << c.title;
    EXPECT_EQ(member(p, "secondaryAction"), JsonValue(c.secondary)) << c.title;
  }
}

TEST_F(OverlayTest, FinalSummaryCarriesTheTotals) {
  testing::play_game_by_moves(*game, [](int n) { return n % 20 == 19; });
  ASSERT_EQ(game->state(), GameState::GAME_COMPLETE);
  ASSERT_EQ(game->total_score(), 171);
  const std::string text = frame();
  EXPECT_NE(text.find(R"("modalLines": [")" + json_encode("전체 점수 171 / 180").substr(1)),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(R"("primaryAction": "menu", "primaryLabel": "\uba54\uc778\uc73c\ub85c", )"
                      R"("secondaryAction": "", "secondaryLabel": "")"),
            std::string::npos)
      << text;
}

TEST_F(OverlayTest, WheelOnGuideChangesNothingThePageReceives) {
  testing::push_key(SDLK_i);
  frame();
  ASSERT_EQ(game->state(), GameState::LICENSE);
  const std::size_t sent = page->states.size();
  testing::push_wheel(-3);
  frame();
  EXPECT_GT(game->license_scroll_offset(), 0);
  EXPECT_EQ(page->states.size(), sent);
}

// Values from consumeAction that are not action words: a NaN (its text form
// "NaN"), true, a number, an object. None is honoured in any state, none
// hands the focus back, and each is consumed.
TEST_F(OverlayTest, NonWordActionsAreIgnoredInEveryState) {
  using K = PageValue::Kind;
  const std::vector<PageValue> values{
      {K::number, "NaN"}, {K::boolean, "true"}, {K::number, "7"}, {K::other, "[object Object]"}};
  for (const GameState state :
       {GameState::MENU, GameState::LICENSE, GameState::LEVEL_COMPLETE, GameState::GAME_COMPLETE}) {
    reach(state);
    for (const PageValue& v : values) {
      page->actions.push_back(v);
      const int focus_before = page->focus_calls;
      frame();
      EXPECT_EQ(game->state(), state) << v.text << " in " << state_value(state);
      EXPECT_EQ(page->focus_calls, focus_before) << v.text << " in " << state_value(state);
      EXPECT_TRUE(page->actions.empty()) << v.text;
    }
  }
}

// The page's "menu" on a level summary while the log directory cannot be
// made (a file stands in its place): the move to the menu goes on, the row is
// held, and it reaches the file in front of the next session's row once the
// directory can be written again.
TEST_F(OverlayTest, MenuWhenTheRowCannotBeWrittenHoldsItForTheNextWrite) {
  reach(GameState::LEVEL_COMPLETE);
  const std::filesystem::path file = game->session_logger().file_path();
  std::filesystem::remove_all(dir.path());
  std::ofstream(dir.path()) << "a file where the log directory should be";
  page->push("menu");
  EXPECT_EQ(frame(), expected("menu.json"));
  EXPECT_EQ(game->state(), GameState::MENU);
  EXPECT_FALSE(game->session_active()) << "the session ends although its row is not written";
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path()));

  std::filesystem::remove(dir.path());
  std::filesystem::create_directories(dir.path());
  start_and_pass_study();
  testing::push_key(SDLK_ESCAPE);
  frame();
  ASSERT_EQ(game->state(), GameState::MENU);
  const std::vector<testing::CsvRecord> rows =
      testing::read_session_file(file, std::string(Game::CONSTANTS.SESSION_NAME));
  ASSERT_EQ(rows.size(), 2u);
  // The held row first: the level summary's six answers, one of them wrong.
  EXPECT_EQ(rows[0][1], "stopped");
  EXPECT_EQ(testing::column(rows[0], "correct_actions"), 5);
  EXPECT_EQ(testing::column(rows[0], "wrong_actions"), 1);
  // Then the session left by Escape before any answer.
  EXPECT_EQ(rows[1][1], "stopped");
  EXPECT_EQ(testing::column(rows[1], "correct_actions"), 0);
  EXPECT_EQ(testing::column(rows[1], "wrong_actions"), 0);
}

}  // namespace
}  // namespace nuriham
