// The game's only way to the host page: fetching the page's action words,
// handing keyboard focus back to the canvas, and sending the state text when
// it changes.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "web/json.h"
#include "web/page_ui.h"

namespace nuriham {

class BrowserOverlayBridge {
 public:
  // is_web false: there is never a page object, so nothing is ever sent or received.
  explicit BrowserOverlayBridge(bool is_web, std::shared_ptr<PageUi> page = window_page_ui());

  void focus();
  std::optional<std::string> consume_action();
  void sync(const JsonValue& payload);

  // The JSON text last handed to the page.
  const std::optional<std::string>& cache() const { return cache_; }
  // Whether the page object was there at the last sync (and so holds the cache).
  bool page_reached() const { return page_reached_; }
  // How many state texts went to the page so far.
  long states_sent() const { return states_sent_; }

 private:
  PageUi* page_object();

  bool is_web_;
  std::shared_ptr<PageUi> page_;
  std::optional<std::string> cache_;
  bool page_reached_ = false;
  long states_sent_ = 0;
};

}  // namespace nuriham
