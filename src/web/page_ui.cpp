#include "web/page_ui.h"

#include <cstdlib>
#include <stdexcept>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace nuriham {

#if defined(__EMSCRIPTEN__)

// clang-format off
// Each call reads window.__halvoGameUi again, so a page that sets it up late
// or replaces it is picked up. A throwing page operation comes back as -1.
EM_JS(int, nuriham_page_present, (), {
  try {
    var ui = window["__halvoGameUi"];
    return (ui !== undefined && ui !== null) ? 1 : 0;
  } catch (e) {
    return 0;
  }
});

EM_JS(int, nuriham_page_focus, (), {
  try {
    var ui = window["__halvoGameUi"];
    if (ui === undefined || ui === null) return 0;
    ui.focusCanvas();
    return 1;
  } catch (e) {
    return -1;
  }
});

// A malloc'd text: one kind letter (s string, b boolean, n number, o other)
// and the value's text form; 0 for null, undefined, no object or a failure.
EM_JS(char*, nuriham_page_consume, (), {
  try {
    var ui = window["__halvoGameUi"];
    if (ui === undefined || ui === null) return 0;
    var v = ui.consumeAction();
    if (v === undefined || v === null) return 0;
    var t = typeof v;
    var kind = t === "string" ? "s" : t === "boolean" ? "b" : t === "number" ? "n" : "o";
    var s = kind + String(v);
    var size = lengthBytesUTF8(s) + 1;
    var p = _malloc(size);
    stringToUTF8(s, p, size);
    return p;
  } catch (e) {
    return 0;
  }
});

EM_JS(int, nuriham_page_set_state, (const char* json), {
  try {
    var ui = window["__halvoGameUi"];
    if (ui === undefined || ui === null) return 0;
    ui.setState(UTF8ToString(json));
    return 1;
  } catch (e) {
    return -1;
  }
});
// clang-format on

namespace {

class WindowPageUi final : public PageUi {
 public:
  bool present() override { return nuriham_page_present() == 1; }
  void focus_canvas() override {
    if (nuriham_page_focus() < 0) throw std::runtime_error("focusCanvas failed");
  }
  PageValue consume_action() override {
    char* raw = nuriham_page_consume();
    if (raw == nullptr) return {};
    PageValue v;
    switch (raw[0]) {
      case 's':
        v.kind = PageValue::Kind::string;
        break;
      case 'b':
        v.kind = PageValue::Kind::boolean;
        break;
      case 'n':
        v.kind = PageValue::Kind::number;
        break;
      default:
        v.kind = PageValue::Kind::other;
        break;
    }
    v.text = raw + 1;
    std::free(raw);
    return v;
  }
  void set_state(const std::string& json) override {
    if (nuriham_page_set_state(json.c_str()) < 0) throw std::runtime_error("setState failed");
  }
};

}  // namespace

std::shared_ptr<PageUi> window_page_ui() { return std::make_shared<WindowPageUi>(); }

#else

namespace {

// A desktop window has no page around it.
class NoPageUi final : public PageUi {
 public:
  bool present() override { return false; }
  void focus_canvas() override {}
  PageValue consume_action() override { return {}; }
  void set_state(const std::string&) override {}
};

}  // namespace

std::shared_ptr<PageUi> window_page_ui() { return std::make_shared<NoPageUi>(); }

#endif

}  // namespace nuriham
