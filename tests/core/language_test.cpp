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
}

// The badge's two dots are the middle dot U+00B7 (C2 B7 in UTF-8): the first
// between two words without spaces, the second with a space on each side.
// Spelled in bytes, so a look-alike (U+2022, U+30FB, U+2027) cannot pass.
TEST(Catalogue, BadgeDotsAreMiddleDotsWhereTheTextHasThem) {
  const std::string badge(PAPER_BASIS);
  EXPECT_EQ(
      badge,
      "\xEC\x9D\xBC\xED\x99\x94\xEA\xB8\xB0\xEC\x96\xB5"  // 일화기억
      "\xC2\xB7"
      "\xEC\xA7\x80\xEC\x97\xB0\xED\x9A\x8C\xEC\x83\x81"  // 지연회상
      " \xED\x9B\x88\xEB\xA0\xA8 "                        // 훈련
      "\xC2\xB7"
      " \xEA\xB4\x80\xEB\xA0\xA8 \xEC\x97\xB0\xEA\xB5\xAC\xEB\xA5\xBC "  // 관련 연구를
      "\xEC\xB0\xB8\xEA\xB3\xA0\xED\x96\x88\xEC\x8A\xB5\xEB\x8B\x88\xEB\x8B\xA4");  // 참고했습니다
  std::vector<std::size_t> dots;
  for (std::size_t at = 0; (at = badge.find("\xC2\xB7", at)) != std::string::npos; at += 2) {
    dots.push_back(at);
  }
  ASSERT_EQ(dots.size(), 2u);
  EXPECT_EQ(dots[0], 12u);  // right after the four syllables of 일화기억
  EXPECT_NE(badge[dots[0] - 1], ' ');
  EXPECT_NE(badge[dots[0] + 2], ' ');
  EXPECT_EQ(badge.substr(dots[1] - 1, 4), " \xC2\xB7 ");
}

}  // namespace
}  // namespace nuriham
