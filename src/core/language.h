// The game's fixed texts and the text catalogue.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace nuriham {

inline constexpr std::string_view GAME_TITLE = "누리함";
inline constexpr std::string_view GAME_SUBTITLE = "장볼 것을 외웠다가 잠시 뒤 다시 떠올려 보세요.";
// Also the catalogue's paper_basis text, so the two always match.
inline constexpr std::string_view PAPER_BASIS = "일화기억·지연회상 훈련 · 관련 연구를 참고했습니다";

// One string with a newline after each line, blank lines included; get_license_text returns it.
inline constexpr std::string_view LICENSE_TEXT =
    "누리함 안내\n"
    "\n"
    "연구 힌트\n"
    "- 새로 들은 내용을 잠시 뒤에 떠올리는 지연회상은 나이가 들며 가장 먼저 어려워지는 "
    "영역입니다.\n"
    "- 한국판 CERAD 평가집(CERAD-K)도 낱말 목록을 외우고 다시 떠올리는 과제로 이 영역을 봅니다.\n"
    "- 이 게임은 그 원리를 장보기라는 생활 장면으로 바꾼 훈련입니다.\n"
    "- 비슷한 것끼리 묶어서 외우면(채소끼리, 양념끼리) 훨씬 잘 떠오릅니다.\n"
    "\n"
    "조작 방법\n"
    "- 먼저 누리함을 보여 줍니다. 천천히 외워 보세요.\n"
    "- 다 보셨으면 화면을 누르거나 스페이스를 누르세요.\n"
    "- 보기 중에서 목록에 있던 것을 골라 누르세요.\n"
    "- 앞부분을 다 풀고 나면, 같은 목록을 한 번 더 물어봅니다. 이때가 지연회상 연습입니다.\n"
    "\n"
    "\n"
    "이 게임은 인지 훈련을 돕는 도구이며, 치매를 진단하거나 치료하지 않습니다.\n"
    "특정 기관의 검사나 프로그램과는 관련이 없습니다.\n"
    "자세한 참고 연구는 함께 들어 있는 RESEARCH_BASIS.md 에 적어 두었습니다.\n";

using Translation = std::pair<std::string_view, std::string_view>;
// The 19 must be raised with each added pair. get_text scans the pairs in order, so if two pairs
// share a key, the first one wins.
inline constexpr std::array<Translation, 19> TRANSLATIONS{{
    {"press_space", "화면을 눌러 시작하세요"},
    {"controls", "장볼 것을 외웠다가 잠시 뒤 다시 떠올려 보세요."},
    {"level", "단계"},
    {"question", "문항"},
    {"score", "점수"},
    {"study_hint", "연구 힌트"},
    {"paper_basis", PAPER_BASIS},
    {"pick_answer", "목록에 있던 것을 골라 주세요."},
    {"study_now", "누리함을 외워 보세요."},
    {"study_continue", "다 외우셨으면 화면을 누르거나 스페이스를 누르세요."},
    {"correct", "맞았습니다."},
    {"wrong", "괜찮습니다. 다음 것을 떠올려 보세요."},
    {"complete", "단계를 마쳤습니다."},
    {"all_complete", "모든 단계를 마쳤습니다."},
    {"next_level", "화면을 누르면 다음 단계로 갑니다."},
    {"menu", "화면을 누르면 처음 화면으로 돌아갑니다."},
    {"press_i", "I: 게임 안내"},
    {"license_title", "게임 안내"},
    {"press_esc", "ESC 또는 화면 터치로 처음 화면으로 돌아갑니다."},
}};

// Serves the fixed texts and catalogue lookups; every getter returns the same text whatever
// current_language holds.
class LanguageManager {
 public:
  // Only ever set to "ko" in the shown code, and no getter reads it.
  std::string current_language = "ko";

  // The catalogue text of the key; a key the catalogue lacks comes back unchanged.
  std::string get_text(std::string_view key) const;
  // Returns the literal rather than current_language.
  std::string get_current_language() const { return "ko"; }
  std::string_view get_title() const { return GAME_TITLE; }
  std::string_view get_subtitle() const { return GAME_SUBTITLE; }
  std::string_view get_license_text() const { return LICENSE_TEXT; }
  // Sets current_language to "ko" and returns a fixed Korean notice, even when the language
  // already is "ko".
  std::string toggle_language();
};

}  // namespace nuriham
