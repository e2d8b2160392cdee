// The pieces every document of report/ is built of: numbers as each format writes them,
// padded cells and tables, JSON lists and strings, CSV fields. For format.cpp and plantext.cpp.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "report/decimal.h"
#include "report/format.h"

namespace report::parts {

inline constexpr const char* csvend = "\r\n";  // RFC 4180 ends records with CR LF

// A number as each format writes it: JSON has no NaN, a CSV field is left empty.
inline std::string jsonnumber(double value) {
  return std::isnan(value) ? "null" : exact(value);
}
inline std::string csvnumber(double value) {
  return std::isnan(value) ? "" : exact(value);
}
inline std::string jsonspread(double value) {
  return std::isnan(value) ? "null" : spread(value);
}
inline std::string csvspread(double value) {
  return std::isnan(value) ? "" : spread(value);
}
// The characters of UTF-8 text, as a terminal shows them: its bytes but those that go on a
// character. A table's words may be Russian.
inline std::size_t widthof(const std::string& s) {
  return static_cast<std::size_t>(std::count_if(
      s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}
inline std::string padleft(const std::string& s, std::size_t width) {
  const std::size_t w = widthof(s);
  return w >= width ? s : std::string(width - w, ' ') + s;
}
inline std::string padright(const std::string& s, std::size_t width) {
  const std::size_t w = widthof(s);
  return w >= width ? s : s + std::string(width - w, ' ');
}

// A table's column: its head and a cell for each line, as wide as the widest of them and two
// spaces apart from the column before.
struct Column {
  std::string head;
  std::vector<std::string> cells;
  bool right;  // aligned to the right, as figures of different sizes are
  std::size_t width() const {
    std::size_t w = widthof(head);
    for (const std::string& c : cells) w = std::max(w, widthof(c));
    return w + 2;
  }
};

template <class Values, class As>
std::vector<std::string> cellsof(const Values& values, As as) {
  std::vector<std::string> cells;
  for (const auto& v : values) cells.push_back(as(v));
  return cells;
}

// The head line and a line for each name, in words: the table is for people, in the user's
// language (the seven counts unless told). The names take the width of the longest and two
// spaces; the columns on the left are filled to the width of their widest cell, so that every
// line of the table ends under the last head.
inline std::string tableof(const std::vector<Column>& columns, std::span<const std::string> names) {
  std::size_t width = 0;
  for (const std::string& name : names) width = std::max(width, widthof(name) + 2);
  std::vector<std::size_t> widths;
  for (const Column& c : columns) widths.push_back(c.width());
  // A cell as its column aligns it; the last column's not filled out to the line's end.
  auto cell = [&](std::size_t i, const std::string& text) {
    if (columns[i].right) return padleft(text, widths[i]);
    return i + 1 == columns.size() ? text : padright(text, widths[i]);
  };
  std::string text(width, ' ');
  for (std::size_t i = 0; i < columns.size(); ++i) text += cell(i, columns[i].head);
  text += "\n";
  for (std::size_t k = 0; k < names.size(); ++k) {
    text += padright(names[k], width);
    for (std::size_t i = 0; i < columns.size(); ++i) text += cell(i, columns[i].cells[k]);
    text += "\n";
  }
  return text;
}
inline std::string tableof(const std::vector<Column>& columns) {
  return tableof(columns, countwords());
}

// "[a,b,...]" of the values, each as `as` writes it.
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

// A number to so many decimals, for a table; NaN as "-".
inline std::string fixed(double value, int digits) {
  return std::isnan(value) ? "-" : fixeddecimal(value, digits);
}

}  // namespace report::parts
