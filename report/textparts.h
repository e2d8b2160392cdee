// The pieces every document of report/ is built of: numbers as each format writes them,
// padded cells, JSON lists and strings, CSV fields. For format.cpp and plantext.cpp only.
#pragma once

#include <cmath>
#include <string>

#include "report/decimal.h"
#include "report/format.h"

namespace report::parts {

inline std::string fixed(double value, int digits) {
  return std::isnan(value) ? "-" : fixeddecimal(value, digits);
}

// A number as each format writes it: JSON has no NaN, a CSV field is left empty.
inline std::string jsonnumber(double value) {
  return std::isnan(value) ? "null" : exact(value);
}
inline std::string csvnumber(double value) {
  return std::isnan(value) ? "" : exact(value);
}

inline std::string padleft(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}
inline std::string padright(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

// "[a,b,...]" of seven values, each as `as` writes it.
template <class Values, class As>
std::string jsonlist(const Values& values, As as) {
  std::string text = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) text += ',';
    text += as(values[i]);
  }
  return text + "]";
}

template <class Values, class As>
std::string csvfields(const Values& values, As as) {
  std::string text;
  for (const auto& v : values) {
    text += ',';
    text += as(v);
  }
  return text;
}

inline std::string halfwidthlabel(double confidence) {
  return "halfwidth(" + exact(confidence) + ")";
}

inline std::string jsonstring(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          static const char hex[] = "0123456789abcdef";
          out += "\\u00";
          out += hex[(c >> 4) & 0xF];
          out += hex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

inline constexpr const char* csvend = "\r\n";  // RFC 4180 ends records with CR LF
inline constexpr std::size_t namewidth = 17;

}  // namespace report::parts
