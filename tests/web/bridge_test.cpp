// The page bridge with a page written in C++ in place of window.__halvoGameUi.
#include "web/browser_bridge.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/test_page.h"

namespace nuriham {
namespace {

using testing::TestPage;

// ---- bridge ----

struct ConsumeCase {
  const char* name;
  PageValue value;
  std::optional<std::string> action;
};

class BridgeConsumeTest : public ::testing::TestWithParam<ConsumeCase> {};

TEST_P(BridgeConsumeTest, TurnsThePageValueIntoAnActionOrNothing) {
  auto page = std::make_shared<TestPage>();
  page->actions.push_back(GetParam().value);
  BrowserOverlayBridge bridge(true, page);
  EXPECT_EQ(bridge.consume_action(), GetParam().action);
  EXPECT_EQ(page->consume_calls, 1);
}

using K = PageValue::Kind;
INSTANTIATE_TEST_SUITE_P(
    PageValues, BridgeConsumeTest,
    ::testing::Values(ConsumeCase{"null_or_undefined", {K::nothing, ""}, std::nullopt},
                      ConsumeCase{"empty_string", {K::string, ""}, std::nullopt},
                      ConsumeCase{"false", {K::boolean, "false"}, std::nullopt},
                      ConsumeCase{"zero", {K::number, "0"}, std::nullopt},
                      ConsumeCase{"start", {K::string, "start"}, "start"},
                      ConsumeCase{"true", {K::boolean, "true"}, "true"},
                      ConsumeCase{"number", {K::number, "7"}, "7"},
                      // Not zero, so not "nothing": its text form, which no
                      // state honours (the overlay's tests check that).
                      ConsumeCase{"nan", {K::number, "NaN"}, "NaN"},
                      ConsumeCase{"string_zero", {K::string, "0"}, "0"},
                      ConsumeCase{"object", {K::other, "[object Object]"}, "[object Object]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bridge, NoPageObjectMeansNoCallsAndNoAction) {
  auto page = std::make_shared<TestPage>();
  page->push("start");
  page->here = false;
  BrowserOverlayBridge bridge(true, page);
  bridge.focus();
  EXPECT_EQ(bridge.consume_action(), std::nullopt);
  bridge.sync(JsonObject{{"a", 1}});
  EXPECT_EQ(page->consume_calls, 0);
  EXPECT_EQ(page->focus_calls, 0);
  EXPECT_TRUE(page->states.empty());
  EXPECT_FALSE(bridge.cache().has_value());

  // Outside the browser build the page is never even looked at.
  page->here = true;
  BrowserOverlayBridge desktop(false, page);
  EXPECT_EQ(desktop.consume_action(), std::nullopt);
  desktop.sync(JsonObject{});
  EXPECT_EQ(page->consume_calls, 0);
  EXPECT_TRUE(page->states.empty());
}

// A failure while looking the page object up (a throwing getter on window,
// say) counts as no page: no call reaches the page and nothing is cached.
TEST(Bridge, ALookupThatThrowsCountsAsNoPage) {
  auto page = std::make_shared<TestPage>();
  page->push("start");
  page->throw_on_present = true;
  BrowserOverlayBridge bridge(true, page);
  EXPECT_NO_THROW(bridge.focus());
  EXPECT_EQ(bridge.consume_action(), std::nullopt);
  EXPECT_NO_THROW(bridge.sync(JsonObject{{"n", 1}}));
  EXPECT_EQ(page->focus_calls, 0);
  EXPECT_EQ(page->consume_calls, 0);
  EXPECT_TRUE(page->states.empty());
  EXPECT_FALSE(bridge.cache().has_value());

  // The next lookup that works finds the page, with the word still pending.
  page->throw_on_present = false;
  EXPECT_EQ(bridge.consume_action(), "start");
  bridge.sync(JsonObject{{"n", 1}});
  EXPECT_EQ(page->states, std::vector<std::string>{R"({"n": 1})"});
}

TEST(Bridge, PageFailuresAreAbsorbed) {
  auto page = std::make_shared<TestPage>();
  page->push("start");
  page->throw_on_consume = true;
  page->throw_on_focus = true;
  BrowserOverlayBridge bridge(true, page);
  EXPECT_NO_THROW(bridge.focus());
  EXPECT_EQ(page->focus_calls, 1);  // the page was called, and its failure absorbed
  EXPECT_EQ(bridge.consume_action(), std::nullopt);
  page->throw_on_consume = false;
  EXPECT_EQ(bridge.consume_action(), "start");
}

TEST(Bridge, SendsOnlyChangedTextsAndRecordsThemBeforeTheCall) {
  auto page = std::make_shared<TestPage>();
  BrowserOverlayBridge bridge(true, page);
  page->bridge = &bridge;
  EXPECT_FALSE(bridge.page_reached());
  for (int i = 0; i < 5; ++i) bridge.sync(JsonObject{{"n", 1}});
  ASSERT_EQ(page->states.size(), 1u);
  EXPECT_TRUE(bridge.page_reached());
  EXPECT_EQ(bridge.states_sent(), 1);
  EXPECT_EQ(page->states[0], R"({"n": 1})");
  EXPECT_EQ(page->cache_at_call[0], R"({"n": 1})");

  // A failed hand-over counts as sent; the next different text goes normally.
  page->set_state_failures = 1;
  bridge.sync(JsonObject{{"n", 2}});
  bridge.sync(JsonObject{{"n", 2}});
  bridge.sync(JsonObject{{"n", 3}});
  EXPECT_EQ(page->states, (std::vector<std::string>{R"({"n": 1})", R"({"n": 2})", R"({"n": 3})"}));
  EXPECT_EQ(bridge.states_sent(), 3);

  // While the page object is gone nothing is encoded or remembered.
  page->here = false;
  bridge.sync(JsonObject{{"n", 4}});
  EXPECT_EQ(bridge.cache(), R"({"n": 3})");
  EXPECT_FALSE(bridge.page_reached());
  EXPECT_EQ(bridge.states_sent(), 3);
}

}  // namespace
}  // namespace nuriham
