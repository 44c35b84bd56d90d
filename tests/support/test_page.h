// A page written in C++ in place of window.__halvoGameUi: the pending action
// words, the state texts it received, and switches that make it vanish or
// throw.
#pragma once

#include <deque>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "web/browser_bridge.h"
#include "web/json.h"
#include "web/page_ui.h"

namespace nuriham {

// Failures show values as their JSON text.
inline void PrintTo(const JsonValue& v, std::ostream* os) { *os << json_encode(v); }

namespace testing {

class TestPage : public PageUi {
 public:
  bool here = true;
  std::deque<PageValue> actions;
  std::vector<std::string> states;
  int focus_calls = 0;
  int consume_calls = 0;
  bool throw_on_consume = false;
  bool throw_on_focus = false;
  bool throw_on_present = false;  // looking the page object up fails
  int set_state_failures = 0;     // this many next calls throw
  // Checked at each setState: the bridge's cache as the page is called.
  const BrowserOverlayBridge* bridge = nullptr;
  std::vector<std::optional<std::string>> cache_at_call;

  void push(std::string word) { actions.push_back({PageValue::Kind::string, std::move(word)}); }

  bool present() override {
    if (throw_on_present) throw std::runtime_error("window.__halvoGameUi");
    return here;
  }
  void focus_canvas() override {
    ++focus_calls;
    if (throw_on_focus) throw std::runtime_error("focus");
  }
  PageValue consume_action() override {
    ++consume_calls;
    if (throw_on_consume) throw std::runtime_error("consume");
    if (actions.empty()) return {};
    PageValue v = actions.front();
    actions.pop_front();
    return v;
  }
  void set_state(const std::string& json) override {
    if (bridge) cache_at_call.push_back(bridge->cache());
    states.push_back(json);
    if (set_state_failures > 0) {
      --set_state_failures;
      throw std::runtime_error("setState");
    }
  }
};

}  // namespace testing
}  // namespace nuriham
