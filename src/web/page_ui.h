// The host page's UI object (window.__halvoGameUi) as the game reaches it.
//
// In the browser each call looks the object up afresh in JavaScript; tests
// on the desktop put a page written in C++ in its place. Any operation may
// throw: the bridge absorbs every failure.
#pragma once

#include <memory>
#include <string>

namespace nuriham {

// A value the page handed back, described well enough to tell "nothing"
// from an action word without a JavaScript engine at hand.
struct PageValue {
  enum class Kind { nothing, boolean, number, string, other };
  Kind kind = Kind::nothing;  // null and undefined are nothing
  std::string text;           // the value's text form (String(v) in the page)
};

class PageUi {
 public:
  virtual ~PageUi() = default;
  // Whether the page object exists right now.
  virtual bool present() = 0;
  virtual void focus_canvas() = 0;
  virtual PageValue consume_action() = 0;
  virtual void set_state(const std::string& json) = 0;
};

// The page of the running program: window.__halvoGameUi in the browser build,
// and on the desktop a page that is never there.
std::shared_ptr<PageUi> window_page_ui();

}  // namespace nuriham
