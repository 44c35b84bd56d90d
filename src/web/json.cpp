#include "web/json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace nuriham {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void append_u_escape(std::uint32_t unit, std::string& out) {
  out += "\\u";
  out += kHex[(unit >> 12) & 0xF];
  out += kHex[(unit >> 8) & 0xF];
  out += kHex[(unit >> 4) & 0xF];
  out += kHex[unit & 0xF];
}

// Decodes one code point at s[i], advancing i; malformed input (stray
// continuation bytes, overlong forms, surrogates, truncation) gives U+FFFD
// and consumes one byte.
std::uint32_t next_code_point(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  // extra is the number of continuation bytes, and min is the smallest code point that needs that
  // many bytes, so a longer form of a smaller value is rejected below.
  int extra = 0;
  std::uint32_t cp = 0;
  std::uint32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return 0xFFFD;
  }
  // All extra continuation bytes must lie inside s. With i at the last byte and extra 1, i + 1
  // equals the size, so the lead byte alone becomes U+FFFD.
  if (i + extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += extra + 1;
  return cp;
}

// Declared ahead because Encoder calls it for nested values.
void encode(const JsonValue& v, std::string& out);

struct Encoder {
  std::string& out;
  void operator()(std::nullptr_t) const { out += "null"; }
  void operator()(bool b) const { out += b ? "true" : "false"; }
  void operator()(std::int64_t i) const {
    char buf[24];
    // 24 bytes hold the longest int64, which is 20 characters with its sign.
    const auto r = std::to_chars(buf, buf + sizeof buf, i);
    out.append(buf, r.ptr);
  }
  void operator()(double d) const { json_encode_number(d, out); }
  void operator()(const std::string& s) const { json_encode_string(s, out); }
  void operator()(const JsonArray& a) const {
    out += '[';
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (i > 0) out += ", ";
      encode(a[i], out);
    }
    out += ']';
  }
  void operator()(const JsonObject& o) const {
    out += '{';
    for (std::size_t i = 0; i < o.size(); ++i) {
      if (i > 0) out += ", ";
      json_encode_string(o[i].first, out);
      out += ": ";
      encode(o[i].second, out);
    }
    out += '}';
  }
};

void encode(const JsonValue& v, std::string& out) { std::visit(Encoder{out}, v.value); }

}  // namespace

void json_encode_string(std::string_view s, std::string& out) {
  out += '"';
  std::size_t i = 0;
  while (i < s.size()) {
    const std::uint32_t cp = next_code_point(s, i);
    switch (cp) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\b':
        out += "\\b";
        continue;
      case '\f':
        out += "\\f";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\t':
        out += "\\t";
        continue;
      default:
        break;
    }
    // DEL and every non-ASCII code point are escaped, as are control characters that have no short
    // form above.
    if (cp >= 0x20 && cp <= 0x7E) {
      out += static_cast<char>(cp);
    } else if (cp <= 0xFFFF) {
      append_u_escape(cp, out);
    } else {
      // Example: U+1F600 gives v = 0xF600, so the pair is 0xD83D then 0xDE00.
      const std::uint32_t v = cp - 0x10000;
      append_u_escape(0xD800 + (v >> 10), out);
      append_u_escape(0xDC00 + (v & 0x3FF), out);
    }
  }
  out += '"';
}

void json_encode_number(double d, std::string& out) {
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  // The fewest significant digits that read back exactly (floating-point
  // to_chars is missing from some standard libraries this builds with).
  char buf[32];
  // Stops at the first precision that parses back to d; 0.1 stops at 1 with "0.1". Seventeen
  // significant digits always suffice for a finite double, so buf is always filled.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, d);
    if (std::strtod(buf, nullptr) == d) break;
  }
  out += buf;
}

std::string json_encode(const JsonValue& value) {
  std::string out;
  encode(value, out);
  return out;
}

}  // namespace nuriham
