/*
 * Looks a key up by scanning the catalogue in order, and keeps the language at Korean.
 */
#include "core/language.h"

namespace nuriham {

std::string LanguageManager::get_text(std::string_view key) const {
  for (const auto& [k, text] : TRANSLATIONS) {
    if (k == key) return std::string(text);
  }
  return std::string(key);
}

std::string LanguageManager::toggle_language() {
  current_language = "ko";
  return "한글 안내를 사용합니다.";
}

}  // namespace nuriham
