#include "core/language.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace nuriham {
namespace {

TEST(Catalogue, LookupByKey) {
  const LanguageManager lang;
  EXPECT_EQ(lang.get_text("study_hint"), "연구 힌트");
  EXPECT_EQ(lang.get_text("paper_basis"), std::string(PAPER_BASIS));
  EXPECT_EQ(lang.get_text("correct"), "맞았습니다.");
  EXPECT_EQ(lang.get_text("no_such_key"), "no_such_key");
  EXPECT_EQ(lang.get_text("controls"), std::string(GAME_SUBTITLE));
  EXPECT_EQ(TRANSLATIONS.size(), 19u);
}

TEST(Catalogue, LanguageIsAlwaysKorean) {
  LanguageManager lang;
  lang.current_language = "en";
  EXPECT_EQ(lang.get_current_language(), "ko");
  EXPECT_EQ(lang.toggle_language(), "한글 안내를 사용합니다.");
  EXPECT_EQ(lang.current_language, "ko");
}

TEST(Catalogue, GuideTextHasEighteenLines) {
  const std::string_view text = LICENSE_TEXT;
  ASSERT_TRUE(text.ends_with('\n'));
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string_view::npos; start = nl + 1) {
    lines.push_back(text.substr(start, nl - start));
  }
  ASSERT_EQ(lines.size(), 18u);
  for (const int empty : {1, 7, 13, 14}) EXPECT_TRUE(lines[empty].empty()) << empty;
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto l) { return l.empty(); }), 4);
  EXPECT_NE(lines[9].find("누리함"), std::string_view::npos);
  // Both dots of the badge are U+00B7.
  EXPECT_EQ(std::string(PAPER_BASIS).find("\xC2\xB7"), std::string(PAPER_BASIS).find("·"));
  EXPECT_NE(std::string(PAPER_BASIS).find("훈련 \xC2\xB7 관련"), std::string::npos);
}

}  // namespace
}  // namespace nuriham
