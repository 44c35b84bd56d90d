// A small JSON value and its one-line text form, as the host page receives it.
//
// The text is the same every time for the same value (the page bridge
// compares texts to skip unchanged frames): ", " and ": " separators, members
// in the order they were added, and only printable ASCII in the output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace nuriham {

struct JsonValue;
using JsonArray = std::vector<JsonValue>;
using JsonObject = std::vector<std::pair<std::string, JsonValue>>;

struct JsonValue {
  using Storage =
      std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, JsonArray, JsonObject>;
  Storage value;

  JsonValue() : value(nullptr) {}
  JsonValue(std::nullptr_t) : value(nullptr) {}
  JsonValue(bool b) : value(b) {}
  JsonValue(int i) : value(static_cast<std::int64_t>(i)) {}
  JsonValue(std::int64_t i) : value(i) {}
  JsonValue(double d) : value(d) {}
  JsonValue(const char* s) : value(std::string(s)) {}
  JsonValue(std::string s) : value(std::move(s)) {}
  JsonValue(std::string_view s) : value(std::string(s)) {}
  JsonValue(JsonArray a) : value(std::move(a)) {}
  JsonValue(JsonObject o) : value(std::move(o)) {}

  friend bool operator==(const JsonValue&, const JsonValue&) = default;
};

// Appends the quoted, escaped form of UTF-8 text. Bytes that are not valid
// UTF-8 come out as U+FFFD.
void json_encode_string(std::string_view utf8, std::string& out);
// The shortest decimal form that reads back as the same double; a value JSON
// cannot hold (NaN, infinities) becomes null.
void json_encode_number(double d, std::string& out);
std::string json_encode(const JsonValue& value);

}  // namespace nuriham
