/*
 * Guards every call into the page: page_object() yields nothing off the web, without a page, when
 * the page reports itself absent, or when asking throws, and each method then does nothing.
 * consume_action drops values that mean no action, and sync sends state only when its text
 * changed.
 */
#include "web/browser_bridge.h"

#include <utility>

namespace nuriham {

BrowserOverlayBridge::BrowserOverlayBridge(bool is_web, std::shared_ptr<PageUi> page)
    : is_web_(is_web), page_(std::move(page)) {}

PageUi* BrowserOverlayBridge::page_object() {
  if (!is_web_ || !page_) return nullptr;
  try {
    return page_->present() ? page_.get() : nullptr;
  } catch (...) {
    return nullptr;
  }
}

void BrowserOverlayBridge::focus() {
  PageUi* page = page_object();
  if (page == nullptr) return;
  try {
    page->focus_canvas();
  } catch (...) {
  }
}

std::optional<std::string> BrowserOverlayBridge::consume_action() {
  PageUi* page = page_object();
  if (page == nullptr) return std::nullopt;
  PageValue v;
  try {
    v = page->consume_action();
  } catch (...) {
    return std::nullopt;
  }
  using Kind = PageValue::Kind;
  // Boolean false, zero and the empty string mean no action; any other value, including kind
  // other, is returned as its text.
  switch (v.kind) {
    case Kind::nothing:
      return std::nullopt;
    case Kind::boolean:
      if (v.text == "false") return std::nullopt;
      break;
    case Kind::number:
      if (v.text == "0" || v.text == "-0") return std::nullopt;
      break;
    case Kind::string:
      if (v.text.empty()) return std::nullopt;
      break;
    case Kind::other:
      break;
  }
  return std::move(v.text);
}

void BrowserOverlayBridge::sync(const JsonValue& payload) {
  PageUi* page = page_object();
  page_reached_ = page != nullptr;
  if (page == nullptr) return;
  std::string text = json_encode(payload);
  // Equal text is skipped, so an unchanged state costs one encoding and no call into the page.
  if (cache_ && *cache_ == text) return;
  // Recorded before the call: a text the page failed to take is not offered again.
  cache_ = text;
  ++states_sent_;
  try {
    page->set_state(*cache_);
  } catch (...) {
  }
}

}  // namespace nuriham
