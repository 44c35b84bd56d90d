/*
 * Checks json_encode against exact expected text. A table of named cases pins string escaping,
 * number formatting and nested arrays and objects, and a second test checks that any output stays
 * on one line of printable ASCII.
 */
#include "web/json.h"

#include <gtest/gtest.h>

#include <string>

namespace nuriham {
namespace {

// One row of the table: the name becomes the test's suffix, and the encoded value must equal the
// expected text character for character.
struct EncodeCase {
  const char* name;
  JsonValue value;
  std::string expected;
};

class JsonEncodeTest : public ::testing::TestWithParam<EncodeCase> {};

// The comparison is exact, so the space after each comma and colon ("[true, false, null]") and the
// order of object members are part of what is checked.
TEST_P(JsonEncodeTest, WritesTheExactText) {
  EXPECT_EQ(json_encode(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, JsonEncodeTest,
    ::testing::Values(
        EncodeCase{"korean", "단계 1", R"("\ub2e8\uacc4 1")"},
        EncodeCase{"word", "사과", R"("\uc0ac\uacfc")"},
        EncodeCase{"short_escapes", "a\"b\\c\bd\fe\nf\rg\th", R"("a\"b\\c\bd\fe\nf\rg\th")"},
        EncodeCase{"other_controls", std::string("\x01\x1f\x7f", 3), R"("\u0001\u001f\u007f")"},
        EncodeCase{"nul_byte", std::string("a\0b", 3), R"("a\u0000b")"},
        EncodeCase{"slash_kept", "1 / 6", R"("1 / 6")"},
        EncodeCase{"printable_ascii", " ~#", R"(" ~#")"}, EncodeCase{"latin1", "é", R"("\u00e9")"},
        EncodeCase{"above_bmp", "\xF0\x9F\x98\x80", R"("\ud83d\ude00")"},
        EncodeCase{"last_code_point", "\xF4\x8F\xBF\xBF", R"("\udbff\udfff")"},
        EncodeCase{"stray_continuation", "a\x80z", R"("a\ufffdz")"},
        EncodeCase{"truncated_sequence", "\xEC\x82", R"("\ufffd\ufffd")"},
        EncodeCase{"overlong_slash", "\xC0\xAF", R"("\ufffd\ufffd")"},
        EncodeCase{"encoded_surrogate", "\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},
        EncodeCase{"line_height_125", 1.25, "1.25"}, EncodeCase{"line_height_115", 1.15, "1.15"},
        EncodeCase{"tenth", 0.1, "0.1"}, EncodeCase{"third", 1.0 / 3.0, "0.3333333333333333"},
        EncodeCase{"negative_fraction", -2.5, "-2.5"},
        EncodeCase{"not_a_number", std::numeric_limits<double>::quiet_NaN(), "null"},
        EncodeCase{"integer", 1440, "1440"}, EncodeCase{"negative_integer", -7, "-7"},
        EncodeCase{"booleans", JsonArray{true, false, nullptr}, "[true, false, null]"},
        EncodeCase{"empty_object", JsonObject{}, "{}"},
        EncodeCase{"empty_array", JsonArray{}, "[]"},
        EncodeCase{"members_in_order",
                   JsonObject{{"z", 1}, {"a", JsonArray{"x", 2}}, {"m", JsonObject{{"k", ""}}}},
                   R"({"z": 1, "a": ["x", 2], "m": {"k": ""}})"},
        EncodeCase{"escaped_key", JsonObject{{"\"키\"", true}}, R"({"\"\ud0a4\"": true})"}),
    [](const auto& info) { return std::string(info.param.name); });

// Newlines, tabs and non-ASCII text in the values must all come out escaped, so every byte lies
// between 0x20 and 0x7E; each failure prints the whole text to show which byte broke the rule.
TEST(JsonEncode, OutputIsOneLineOfPrintableAscii) {
  const std::string text = json_encode(
      JsonObject{{"lines", JsonArray{"첫 줄\n둘째 줄", "\t탭"}}, {"emoji", "\xF0\x9F\x8D\x8E"}});
  for (const char c : text) {
    EXPECT_GE(static_cast<unsigned char>(c), 0x20) << text;
    EXPECT_LE(static_cast<unsigned char>(c), 0x7E) << text;
  }
}

}  // namespace
}  // namespace nuriham
