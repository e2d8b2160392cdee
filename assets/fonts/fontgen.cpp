// Build-time generator: turns the console font and the two Hershey sets beside it into C++
// arrays (see fontdata.h for the layout of the stroked-font image).
//
//   fontgen OUT.cpp 866_8x8.psf timesr.jhf cyrillic.jhf
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Point {
  int x;
  int y;
};
using Stroke = std::vector<Point>;

// A Hershey glyph: its left and right bounds and its strokes, in the set's own coordinates
// (origin at the glyph's centre, y downwards).
struct Glyph {
  int left = 0;
  int right = 0;
  std::vector<Stroke> strokes;
};

std::string readfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The 256 glyphs of a PSF version 1 font with 8-byte glyphs.
std::vector<unsigned char> readpsf(const std::string& path) {
  const std::string data = readfile(path);
  if (data.size() < 4 + 256 * 8 || static_cast<unsigned char>(data[0]) != 0x36 ||
      static_cast<unsigned char>(data[1]) != 0x04 || data[3] != 8)
    throw std::runtime_error(path + ": not a PSF 1 font with 8 x 8 glyphs");
  return {data.begin() + 4, data.begin() + 4 + 256 * 8};
}

// The glyphs of a .jhf file in file order. A record is a 5-character number, a 3-character
// count of coordinate pairs, then the pairs as letters offset from 'R'; the first pair holds
// the bounds, " R" lifts the pen. A long record may go on over the following lines.
std::vector<Glyph> readjhf(const std::string& path) {
  std::istringstream in(readfile(path));
  std::vector<Glyph> glyphs;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 8) continue;
    const int pairs = std::atoi(line.substr(5, 3).c_str());
    std::string body = line.substr(8);
    std::string more;
    while (static_cast<int>(body.size()) < 2 * pairs && std::getline(in, more)) {
      if (!more.empty() && more.back() == '\r') more.pop_back();
      body += more;
    }
    if (pairs < 1 || static_cast<int>(body.size()) < 2 * pairs)
      throw std::runtime_error(path + ": short record");
    Glyph g;
    g.left = body[0] - 'R';
    g.right = body[1] - 'R';
    bool penup = true;
    for (int i = 1; i < pairs; ++i) {
      const char a = body[2 * i];
      const char b = body[2 * i + 1];
      if (a == ' ' && b == 'R') {
        penup = true;
        continue;
      }
      if (penup) g.strokes.emplace_back();
      g.strokes.back().push_back({a - 'R', b - 'R'});
      penup = false;
    }
    glyphs.push_back(g);
  }
  if (glyphs.size() < 96) throw std::runtime_error(path + ": fewer than 96 glyphs");
  return glyphs;
}

// Both sets keep ASCII order from the space on.
const Glyph& at(const std::vector<Glyph>& set, char c) {
  return set.at(static_cast<unsigned char>(c) - 32);
}

// Where cyrillic.jhf keeps each letter of code page 866: А..Я at 128..159, а..п at 160..175,
// р..я at 224..239. '\0' marks the two letters the set lacks, made below.
constexpr char upperletters[33] = "ABVGD[HZI\0KLMNOPRSTYFX`JQW]$_CU^";
constexpr char lowerletters[33] = "abvgd{hzieklmnoprstyfx%jqw|&~\0u}";

// Й: the set's И carries no breve, so take the breve of its й (the strokes above the
// x-height) and lift it by the difference between x-height and capital height.
Glyph capitalshorti(const std::vector<Glyph>& cyr, int xheight, int capheight) {
  Glyph g = at(cyr, 'I');
  for (Stroke s : at(cyr, 'e').strokes) {
    bool above = true;
    for (const Point& p : s) above = above && p.y < xheight;
    if (!above) continue;
    for (Point& p : s) p.y -= xheight - capheight;
    g.strokes.push_back(s);
  }
  return g;
}

// э: the set repeats its capital Э there, so mirror its с and give it the middle bar.
Glyph smalle(const std::vector<Glyph>& cyr, int xheight, int baseline) {
  const Glyph& es = at(cyr, 's');
  Glyph g;
  g.left = -es.right;
  g.right = -es.left;
  int inner = 0;
  for (const Stroke& s : es.strokes) {
    Stroke m;
    for (const Point& p : s) {
      m.push_back({-p.x, p.y});
      if (-p.x > inner) inner = -p.x;
    }
    g.strokes.push_back(m);
  }
  const int middle = (xheight + baseline) / 2;
  g.strokes.push_back({{-2, middle}, {inner - 1, middle}});
  return g;
}

void bounds(const Glyph& g, int& top, int& bottom) {
  top = 1000;
  bottom = -1000;
  for (const Stroke& s : g.strokes)
    for (const Point& p : s) {
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
}

void put16(std::vector<unsigned char>& out, std::size_t at, unsigned v) {
  out[at] = v & 0xFF;
  out[at + 1] = (v >> 8) & 0xFF;
}

std::vector<unsigned char> tripimage(const std::vector<Glyph>& latin,
                                     const std::vector<Glyph>& cyr) {
  // The capital H sets the baseline and the capital height for both sets.
  int captop = 0;
  int baseline = 0;
  bounds(at(latin, 'H'), captop, baseline);
  int xtop = 0;
  int xbottom = 0;
  bounds(at(latin, 'x'), xtop, xbottom);
  const int capunits = baseline - captop;
  const int capsteps = 24;  // 25 lit rows at 1:1

  constexpr int first = 32;
  constexpr int last = 239;
  std::vector<Glyph> table(last - first + 1);
  for (int c = 32; c <= 126; ++c) table[c - first] = latin.at(c - 32);
  for (int i = 0; i < 32; ++i) {
    const int up = 128 + i;
    const int low = i < 16 ? 160 + i : 224 + i - 16;
    table[up - first] =
        upperletters[i] ? at(cyr, upperletters[i]) : capitalshorti(cyr, xtop, captop);
    table[low - first] = lowerletters[i] ? at(cyr, lowerletters[i]) : smalle(cyr, xtop, baseline);
  }

  const std::size_t count = table.size();
  const std::size_t header = 14;
  std::vector<unsigned char> out(header + 3 * count, 0);
  out[0] = 'T';
  out[1] = 'R';
  out[2] = 'I';
  out[3] = 'P';
  out[4] = 1;
  out[5] = first;
  out[6] = last;
  out[7] = static_cast<unsigned char>(capunits);
  out[8] = capsteps;
  const std::size_t strokestart = out.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Glyph& g = table[i];
    const std::size_t offset = out.size() - strokestart;
    if (offset > 0xFFFF) throw std::runtime_error("stroke data too large");
    put16(out, header + 3 * i, static_cast<unsigned>(offset));
    const int advance = g.right - g.left;
    if (advance < 0 || advance > 255) throw std::runtime_error("bad glyph width");
    out[header + 3 * i + 2] = static_cast<unsigned char>(advance);
    for (const Stroke& s : g.strokes)
      for (std::size_t k = 0; k < s.size(); ++k) {
        const int x = s[k].x - g.left;
        const int y = s[k].y - baseline;
        if (x < -128 || x > 127 || y < -128 || y > 127)
          throw std::runtime_error("coordinate out of range");
        out.push_back(k == 0 ? 1 : 2);
        out.push_back(static_cast<unsigned char>(static_cast<signed char>(x)));
        out.push_back(static_cast<unsigned char>(static_cast<signed char>(y)));
      }
    out.push_back(0);
  }
  const std::uint32_t size = static_cast<std::uint32_t>(out.size());
  for (int k = 0; k < 4; ++k) out[10 + k] = (size >> (8 * k)) & 0xFF;
  return out;
}

void writebytes(std::ostream& out, const unsigned char* data, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    out << (i % 16 == 0 ? "\n    " : " ") << static_cast<unsigned>(data[i]) << ',';
  }
  out << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: fontgen OUT.cpp FONT.psf LATIN.jhf CYRILLIC.jhf\n");
    return 2;
  }
  try {
    const std::vector<unsigned char> bitmap = readpsf(argv[2]);
    const std::vector<unsigned char> trip = tripimage(readjhf(argv[3]), readjhf(argv[4]));
    std::ostringstream out;
    out << "// Generated by fontgen from assets/fonts; do not edit.\n"
        << "#include \"assets/fonts/fontdata.h\"\n\nnamespace gfx {\n\n"
        << "const unsigned char bitmapfont[256][8] = {";
    for (int c = 0; c < 256; ++c) {
      out << "\n    {";
      for (int r = 0; r < 8; ++r)
        out << (r ? ", " : "") << static_cast<unsigned>(bitmap[c * 8 + r]);
      out << "},";
    }
    out << "\n};\n\nconst unsigned char tripfontimage[] = {";
    writebytes(out, trip.data(), trip.size());
    out << "};\nconst std::size_t tripfontimagesize = sizeof tripfontimage;\n\n}  // namespace "
           "gfx\n";
    std::ofstream file(argv[1], std::ios::binary);
    file << out.str();
    if (!file) throw std::runtime_error(std::string("cannot write ") + argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fontgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
