// The drawing operations with arbitrary arguments: an input is a graphics mode and then a
// sequence of calls, every argument taken from the input. Whatever the calls, nothing outside
// the screen is written (the sanitizers and the checked std::array watch that), nothing
// crashes, each call changes pixels only where it may draw, tells the display when it does,
// and leaves the drawing colour and the current position alone unless it is there to set
// them. At the end every pixel holds a colour index of the mode in effect.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/fonts/fontdata.h"
#include "gfx/device.h"
#include "gfx/fonts.h"
#include "gfx/graphics.h"
#include "gfx/panels.h"
#include "gfx/startup.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/display_memory.h"
#include "platform/framebuffer.h"
#include "platform/process.h"
#include "tests/fuzz/bytereader.h"

namespace {

using fuzzsupport::ByteReader;
using platform::framebuffer;
using platform::screenheight;
using platform::screenwidth;
using i64 = std::int64_t;

// Aborting makes libFuzzer report a crash and keep the input that led to it.
[[noreturn]] void fail(int line, const char* what) {
  std::fprintf(stderr, "draw_fuzzer.cpp:%d: %s\n", line, what);
  std::abort();
}
// The do-while makes the check a single statement, so it can stand unbraced under an if, as the
// checks at the end of LLVMFuzzerTestOneInput do.
#define EXPECT(cond)                    \
  do {                                  \
    if (!(cond)) fail(__LINE__, #cond); \
  } while (0)

// The pixels a call may change: columns left..right and rows top..bottom, inclusive; empty
// when right < left or bottom < top.
struct Box {
  // The edges are 64 bits wide so that sums of two int arguments, such as x + w - 1, cannot
  // overflow before they are compared with the screen.
  i64 left, top, right, bottom;
};
constexpr Box nowhere{0, 0, -1, -1};
constexpr Box anywhere{INT64_MIN / 4, INT64_MIN / 4, INT64_MAX / 4, INT64_MAX / 4};

// Takes the corners in either order and widens every side by the margin: (10, 5) and (3, 8) with
// margin 1 give columns 2..11 and rows 4..9.
Box spanning(i64 x1, i64 y1, i64 x2, i64 y2, i64 margin) {
  return {std::min(x1, x2) - margin, std::min(y1, y2) - margin, std::max(x1, x2) + margin,
          std::max(y1, y2) + margin};
}

// Gives the smallest rectangle holding both boxes, which may take in pixels of neither. An empty
// box must be passed over first: joining columns 100..120 with nowhere by min and max alone would
// stretch them to 0..120.
Box joined(Box a, Box b) {
  if (a.right < a.left || a.bottom < a.top) return b;
  if (b.right < b.left || b.bottom < b.top) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// The checks themselves need no coverage: it would only slow them down.
#define NOCOVERAGE __attribute__((no_sanitize("coverage")))

// True when every pixel outside the box is as it was.
NOCOVERAGE bool onlyinside(const platform::Framebuffer& before, Box box) {
  // Raw pointers and memcmp over whole runs keep this cheap, as it compares the full screen after
  // every call.
  const auto* was = before.pixels.data();
  const auto* now = framebuffer.pixels.data();
  const bool emptybox = box.right < box.left || box.bottom < box.top;
  for (int y = 0; y < screenheight; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * screenwidth;
    if (emptybox || y < box.top || y > box.bottom) {
      if (std::memcmp(was + row, now + row, screenwidth) != 0) return false;
      continue;
    }
    // Here l is the first column the box covers and r the one after its last, both held to 0..640.
    // Columns 630..700 give 630 and 640, so the left part alone is compared. Columns -20..-5 give
    // 0 and 0, and columns 700..710 give 640 and 640; either way the full row must be unchanged.
    const i64 l = std::clamp<i64>(box.left, 0, screenwidth);
    const i64 r = std::clamp<i64>(box.right + 1, 0, screenwidth);
    if (l > 0 && std::memcmp(was + row, now + row, static_cast<std::size_t>(l)) != 0) return false;
    if (r < screenwidth &&
        std::memcmp(was + row + r, now + row + r, static_cast<std::size_t>(screenwidth - r)) != 0)
      return false;
  }
  return true;
}

// What an input registers stays alive until the next input has forgotten it.
std::vector<std::unique_ptr<std::uint8_t[]>> fontimages;
std::vector<std::unique_ptr<gfx::DriverImage>> driverimages;
// Filled by the getimage call and read by putimage; at most four are kept, the oldest going first.
std::vector<std::vector<std::uint8_t>> savedimages;
// Mirrors the line width the device should be using, since step needs it to allow for thick lines.
// The setlinestyle, initgraph and freshgraphics code must keep it in step with the device.
bool linethick = false;
// The driver images registered, by driver number, and the colour count of the mode open;
// 0 when the mode's table gives no sensible count.
std::map<int, const gfx::DriverImage*> registered;
int colours = 0;

// What fuzzdetect answers. It is a global because a plain function pointer carries no state of its
// own; step sets it from the input just before each initgraph.
int detectanswer = 2;
int fuzzdetect() {
  return detectanswer;
}

// Puts everything back to a known start, so that an input behaves the same whatever ran before it.
// The order matters: graphics are closed and the drivers and fonts reset before the images behind
// them are freed. The registered map, which may still point at freed driver images, is then
// replaced whole.
void freshgraphics(bool vga16) {
  gfx::closegraph();
  platform::closedisplay();
  platform::clearkeys();
  platform::memorydisplay().reset();
  gfx::resetdrivers();
  gfx::resetfonts();
  fontimages.clear();
  driverimages.clear();
  savedimages.clear();
  linethick = false;
  if (vga16) {
    gfx::initvga16();
    registered = {{gfx::vga, &gfx::egavgaimage}};
    colours = 16;
  } else {
    gfx::initsvga256();
    registered = {{gfx::vga + 1, &gfx::svga256image}};
    colours = 256;
  }
  gfx::registertripfont();
}

// Returns a pointer to a function taking nothing and giving an int. The byte's remainder by 4
// picks it, null included: 7 leaves 3 and so gives fuzzdetect.
int (*detectfunction(std::uint8_t b))() {
  switch (b % 4) {
    case 0:
      return nullptr;
    case 1:
      return gfx::detectsvga;
    case 2:
      return gfx::detectvga;
    default:
      return fuzzdetect;
  }
}

// A stroked-font image: the real one with some bytes changed, or bytes from the input. Its
// size field never claims more than the buffer holds, as a font file's would.
const std::uint8_t* fontimage(ByteReader& in) {
  std::size_t size;
  std::unique_ptr<std::uint8_t[]> image;
  // Three inputs in four start from the real font, since bytes taken at random would seldom get
  // far into the font code.
  if (in.byte() % 4 != 0) {
    size = gfx::tripfontimagesize;
    image = std::make_unique<std::uint8_t[]>(size);
    std::memcpy(image.get(), gfx::tripfontimage, size);
    for (int changes = in.byte() % 8; changes > 0; --changes) {
      // Mostly the header and the glyph table, where a wrong byte misleads the most.
      const std::size_t at = in.byte() % 2 ? in.byte() % 64 : in.u16() % size;
      image[at] = in.byte();
    }
  } else {
    // At least 14 bytes, because the size field read below takes up bytes 10 to 13; at most 213.
    size = 14 + in.byte() % 200;
    image = std::make_unique<std::uint8_t[]>(size);
    in.fill(image.get(), size);
    // Half of the made-up images get the opening five bytes of a font, which random bytes would
    // hardly ever hit.
    if (in.byte() % 2) std::memcpy(image.get(), "TRIP\x01", 5);
  }
  // The size is stored low byte first. The top byte is cast before its shift because, as an int, a
  // value of 128 or more would not fit. In a 200-byte image, bytes E8 03 00 00 claim 1000, so they
  // are rewritten as C8 00 00 00.
  std::uint32_t claimed = image[10] | (image[11] << 8) | (image[12] << 16) |
                          (static_cast<std::uint32_t>(image[13]) << 24);
  if (claimed > size) {
    claimed = static_cast<std::uint32_t>(size);
    for (int i = 0; i < 4; ++i) image[10 + i] = static_cast<std::uint8_t>(claimed >> (8 * i));
  }
  fontimages.push_back(std::move(image));
  // The pointer stays good as fontimages grows: the vector moves its unique_ptrs, not the blocks
  // they own.
  return fontimages.back().get();
}

// Half of the choices are the built-in images as they stand; the rest are altered copies owned by
// driverimages.
const gfx::DriverImage* driverimage(ByteReader& in) {
  switch (in.byte() % 4) {
    case 0:
      return &gfx::svga256image;
    case 1:
      return &gfx::egavgaimage;
    default: {
      auto image = std::make_unique<gfx::DriverImage>();
      *image = in.byte() % 2 ? gfx::svga256image : gfx::egavgaimage;
      if (in.byte() % 2) {
        // Nine letters leave no room for the NUL.
        const std::string name = in.text(sizeof image->name);
        // Clears the old name first, or a shorter new one would keep the old one's last letters.
        std::memset(image->name, 0, sizeof image->name);
        std::memcpy(image->name, name.data(), name.size());
      }
      if (in.byte() % 2) image->major = in.smallint();
      if (in.byte() % 2) image->modecount = in.smallint();
      for (int changes = in.byte() % 4; changes > 0; --changes) {
        gfx::DriverMode& m = image->modes[in.byte() % image->modes.size()];
        // A braced list is evaluated left to right, so the same input fills the three fields the
        // same way under any compiler.
        m = {in.coordinate(), in.coordinate(), in.coordinate()};
      }
      if (in.byte() % 8 == 0) image->signature[in.byte() % 8] ^= 1;
      driverimages.push_back(std::move(image));
      return driverimages.back().get();
    }
  }
}

// Repeats a short piece until the wanted length is reached. Whole pieces are added, so the text
// may overshoot: "abc" with length 10 gives 12 characters.
std::string longtext(ByteReader& in) {
  const std::string piece = in.text(16);
  const std::size_t length = std::min<std::size_t>(in.u16() * 2u, 1u << 17);
  std::string s;
  // An empty piece would never make the text longer, and the loop below would not end.
  if (piece.empty()) return s;
  while (s.size() < length) s += piece;
  return s;
}

// Where a font 0 text may lie, anchored at (x, y) under any justification.
Box bitmaptext(i64 x, i64 y, const std::string& s) {
  // Each character is 8 pixels wide. The box reaches the full width to both sides and 7 rows up
  // and down, which covers each justification: "AB" at (100, 50) may touch columns 84..115 and
  // rows 43..57.
  const i64 w = 8 * static_cast<i64>(s.size());
  if (w == 0) return nowhere;
  return {x - w, y - 7, x + w - 1, y + 7};
}

// Holds a 64-bit sum to the range of int, the way linerel's new position is expected to stop at
// the ends.
i64 clampint(i64 v) {
  return std::clamp<i64>(v, INT_MIN, INT_MAX);
}

// With LINESIM_FUZZTRACE set, each call's name goes to standard error: what an input does.
const bool tracing = std::getenv("LINESIM_FUZZTRACE") != nullptr;
// Indexed by the call number in step, so the order must follow the switch there, and the 27 must
// match the remainder taken. Numbers 14 and 15 are both outtextxy, which makes it twice as likely.
const char* const callnames[27] = {"setcolor",
                                   "putpixel",
                                   "getpixel",
                                   "setlinestyle",
                                   "line",
                                   "moveto",
                                   "linerel",
                                   "setfillstyle",
                                   "setfillpattern",
                                   "bar",
                                   "floodfill",
                                   "settextstyle",
                                   "setusercharsize",
                                   "settextjustify",
                                   "outtextxy",
                                   "outtextxy",
                                   "textwidth",
                                   "getimage",
                                   "putimage",
                                   "drawpanel",
                                   "embosstext",
                                   "installuserdriver",
                                   "registerfarbgidriver",
                                   "registerfarbgifont",
                                   "initgraph",
                                   "grapherrormsg",
                                   "closegraph"};

// One call taken from the input; returns where it may have drawn.
Box step(ByteReader& in, bool& setsdrawing) {
  // Set to true by the calls that may change the drawing colour or the current position; after any
  // other call the caller checks that both are as they were.
  setsdrawing = false;
  const i64 margin = linethick ? 1 : 0;
  const int call = in.byte() % 27;
  if (tracing) std::fprintf(stderr, "%s\n", callnames[call]);
  switch (call) {
    case 0:
      gfx::setcolor(in.smallint());
      setsdrawing = true;
      return nowhere;
    case 1: {
      // Arguments are read into variables first because C++ leaves the order of evaluating
      // function arguments open; two reads inside one call could make an input mean different
      // things under different compilers.
      const int x = in.coordinate(), y = in.coordinate();
      gfx::putpixel(x, y, in.smallint());
      return {x, y, x, y};
    }
    case 2: {
      const int x = in.coordinate(), y = in.coordinate();
      const int c = gfx::getpixel(x, y);
      const bool onscreen = x >= 0 && y >= 0 && x < screenwidth && y < screenheight;
      EXPECT(c == (onscreen ? framebuffer.at(x, y) : 0));
      return nowhere;
    }
    case 3: {
      const int style = in.smallint();
      const unsigned pattern = in.u32();
      const int thickness = in.smallint();
      gfx::setlinestyle(style, pattern, thickness);
      // Only a style the device takes changes the width it draws with.
      const bool known = style == gfx::solidln || style == gfx::dashedln || style == gfx::userbitln;
      if (known && (thickness == gfx::normwidth || thickness == gfx::thickwidth))
        linethick = thickness == gfx::thickwidth;
      return nowhere;
    }
    case 4: {
      const int x1 = in.coordinate(), y1 = in.coordinate();
      const int x2 = in.coordinate(), y2 = in.coordinate();
      gfx::line(x1, y1, x2, y2);
      return spanning(x1, y1, x2, y2, margin);
    }
    case 5: {
      const int x = in.coordinate(), y = in.coordinate();
      gfx::moveto(x, y);
      setsdrawing = true;
      return nowhere;
    }
    case 6: {
      // Taken before the call, in 64 bits, so the sums below cannot overflow. The box uses the
      // unclamped end, which lies at or beyond the clamped one, so it still holds the whole line.
      const i64 x = gfx::getx(), y = gfx::gety();
      const int dx = in.coordinate(), dy = in.coordinate();
      gfx::linerel(dx, dy);
      EXPECT(gfx::getx() == clampint(x + dx));
      EXPECT(gfx::gety() == clampint(y + dy));
      setsdrawing = true;
      return spanning(x, y, x + dx, y + dy, margin);
    }
    case 7: {
      const int pattern = in.smallint(), colour = in.smallint();
      gfx::setfillstyle(pattern, colour);
      return nowhere;
    }
    case 8: {
      char pattern[8];
      in.fill(pattern, sizeof pattern);
      const bool none = in.byte() % 16 == 0;
      gfx::setfillpattern(none ? nullptr : pattern, in.smallint());
      return nowhere;
    }
    case 9: {
      const int l = in.coordinate(), t = in.coordinate();
      const int r = in.coordinate(), b = in.coordinate();
      gfx::bar(l, t, r, b);
      // Corners given in reverse make this box empty, so such a bar is held to drawing nothing.
      return {l, t, r, b};
    }
    case 10: {
      const int x = in.coordinate(), y = in.coordinate();
      gfx::floodfill(x, y, in.smallint());
      return anywhere;
    }
    case 11: {
      const int font = in.smallint(), direction = in.smallint(), charsize = in.smallint();
      gfx::settextstyle(font, direction, charsize);
      return nowhere;
    }
    case 12: {
      const int multx = in.coordinate(), divx = in.coordinate();
      const int multy = in.coordinate(), divy = in.coordinate();
      gfx::setusercharsize(multx, divx, multy, divy);
      return nowhere;
    }
    case 13: {
      const int horiz = in.smallint(), vert = in.smallint();
      gfx::settextjustify(horiz, vert);
      return nowhere;
    }
    case 14:
    case 15: {
      const int x = in.coordinate(), y = in.coordinate();
      const std::string s = in.byte() % 8 == 0 ? longtext(in) : in.text(40);
      // Asked before drawing. A stroked font may be damaged or scaled to any size, so its text
      // gets no tighter limit than the whole screen.
      const bool bitmap = gfx::currentfont() == gfx::defaultfont;
      gfx::outtextxy(x, y, in.byte() % 32 == 0 ? nullptr : s.c_str());
      return bitmap ? bitmaptext(x, y, s) : anywhere;
    }
    case 16: {
      const std::string s = in.byte() % 8 == 0 ? longtext(in) : in.text(40);
      const int w = gfx::textwidth(s.c_str());
      const int h = gfx::textheight(s.c_str());
      EXPECT(w >= 0);
      EXPECT(h > 0);
      if (gfx::currentfont() == gfx::defaultfont) {
        // Font 0 is held to 8 by 8 whatever size settextstyle was given. The width check needs
        // text without a NUL inside, as textwidth sees the string through c_str.
        EXPECT(w == static_cast<int>(std::min<i64>(8 * static_cast<i64>(s.size()), INT_MAX)));
        EXPECT(h == 8);
      }
      return nowhere;
    }
    case 17: {
      const int l = in.coordinate(), t = in.coordinate();
      const int r = in.coordinate(), b = in.coordinate();
      const unsigned size = gfx::imagesize(l, t, r, b);
      const i64 w = static_cast<i64>(r) - l + 1, h = static_cast<i64>(b) - t + 1;
      const bool fits = w >= 1 && h >= 1 && w <= 0xFFFF && h <= 0xFFFF;
      // Four header bytes and one byte a pixel: columns 10..19 and rows 20..24 make 54. Width and
      // height are 16-bit fields in the header, hence the limit, and even the largest result,
      // 4294836229, fits 32 bits.
      EXPECT(size == (fits ? 4 + w * h : 0));
      // Take the smaller ones only: a 65535 x 65535 copy is four gigabytes.
      if (size == 0 || size > (1u << 20)) return nowhere;
      // Exactly the size imagesize gave, so that a getimage writing more runs off the buffer and
      // the address sanitizer sees it.
      std::vector<std::uint8_t> image(size);
      gfx::getimage(l, t, r, b, image.data());
      EXPECT(image[0] + 256 * image[1] == w);
      EXPECT(image[2] + 256 * image[3] == h);
      if (savedimages.size() >= 4) savedimages.erase(savedimages.begin());
      savedimages.push_back(std::move(image));
      return nowhere;
    }
    case 18: {
      const int x = in.coordinate(), y = in.coordinate();
      const int op = in.byte() % 4 == 0 ? in.smallint() : gfx::copyput;
      if (savedimages.empty()) {
        gfx::putimage(x, y, nullptr, op);
        return nowhere;
      }
      const std::vector<std::uint8_t>& image = savedimages[in.byte() % savedimages.size()];
      gfx::putimage(x, y, image.data(), op);
      const i64 w = image[0] + 256 * image[1], h = image[2] + 256 * image[3];
      // The extent comes from the image's own header, low byte first, whatever the operation.
      return {x, y, x + w - 1, y + h - 1};
    }
    case 19: {
      const int x = in.coordinate(), y = in.coordinate();
      const int w = in.coordinate(), h = in.coordinate();
      const int fill = in.smallint(), style = in.smallint(), depth = in.smallint();
      gfx::drawpanel(x, y, w, h, fill, style, depth);
      Box box = w >= 1 && h >= 1 ? Box{x, y, x + i64{w} - 1, y + i64{h} - 1} : nowhere;
      if ((style == 0 || style == 1) && depth > 0) {
        // Ring i runs from x + i to x + w - 1 - i and from y + i to y + h - 1 - i; rings
        // deeper than half the panel cross over.
        const i64 last = depth - 1;
        // The first and last rings bound those between. A 10-wide panel at x = 0 with depth 20 has
        // its last ring from 19 to -10, well outside the panel, and spanning puts such crossed
        // ends in order.
        box = joined(box, spanning(x, y, x + i64{w} - 1, y + i64{h} - 1, margin));
        box = joined(box, spanning(x + last, y + last, x + i64{w} - 1 - last, y + i64{h} - 1 - last,
                                   margin));
      }
      return box;
    }
    case 20: {
      const int x = in.coordinate(), y = in.coordinate();
      const std::string s = in.text(40);
      const int colour = in.smallint(), raised = in.smallint(), offset = in.coordinate();
      const bool bitmap = gfx::currentfont() == gfx::defaultfont;
      gfx::embosstext(x, y, s.c_str(), colour, raised, offset);
      if (!bitmap) return anywhere;
      Box box = bitmaptext(x, y, s);
      // The text may be drawn at the point and shifted by the offset either way: "AB" at (100, 50)
      // with offset 2 may touch columns 82..117 and rows 41..59. The negation is done in 64 bits
      // because INT_MIN has no positive int.
      for (i64 d : {i64{offset}, -i64{offset}})
        box = joined(box, bitmaptext(clampint(x + d), clampint(y + d), s));
      return box;
    }
    case 21: {
      const std::string name = in.text(12);
      const bool none = in.byte() % 16 == 0;
      gfx::installuserdriver(none ? nullptr : name.c_str(), detectfunction(in.byte()));
      return nowhere;
    }
    case 22: {
      const gfx::DriverImage* image = in.byte() % 16 == 0 ? nullptr : driverimage(in);
      const int number = gfx::registerfarbgidriver(image);
      // A negative number means the image was refused. Otherwise it is noted, so that a later
      // initgraph can be checked against its mode table.
      if (number >= 0) registered[number] = image;
      return nowhere;
    }
    case 23:
      gfx::registerfarbgifont(in.byte() % 16 == 0 ? nullptr : fontimage(in));
      return nowhere;
    case 24: {
      int driver = in.byte() % 2 ? in.byte() % 14 : in.coordinate();
      int mode = in.byte() % 2 ? in.byte() % 4 : in.coordinate();
      detectanswer = in.smallint();
      const std::string path = in.text(8);
      const std::uint8_t nulls = in.byte();
      // A start-up that works clears the screen; one that fails touches nothing.
      const std::uint8_t corner = framebuffer.pixels[0];
      // A marker: if it reads 0 after the call, the screen was cleared and the start-up worked.
      // After a failure the old value must go back, or the caller would see a changed pixel
      // without the changed flag.
      framebuffer.pixels[0] = 1;
      gfx::initgraph(nulls == 1 ? nullptr : &driver, nulls == 2 ? nullptr : &mode, path.c_str());
      if (framebuffer.pixels[0] == 0) {
        const auto image = registered.find(driver);
        // The driver and mode are read after initgraph, which may have written its own choice
        // through the pointers; they must name a registered image and a mode within its count.
        EXPECT(image != registered.end() && mode >= 0 && mode < image->second->modecount);
        const int count = image->second->modes[static_cast<std::size_t>(mode)].colours;
        // Capped at 256 because a pixel is one byte; 0 turns off the colour check at the end of
        // the input.
        colours = count >= 1 ? std::min(count, 256) : 0;
        linethick = false;
        // An image saved in one mode is not put back in another.
        savedimages.clear();
      } else {
        framebuffer.pixels[0] = corner;
      }
      setsdrawing = true;
      return anywhere;
    }
    case 25: {
      const int code = in.byte() % 2 ? gfx::graphresult() : in.coordinate();
      const char* message = gfx::grapherrormsg(code);
      EXPECT(message != nullptr && std::strlen(message) > 0);
      EXPECT(gfx::getmaxx() == screenwidth - 1 && gfx::getmaxy() == screenheight - 1);
      return nowhere;
    }
    default:
      // The sequence goes on after this, so later calls are also tried with graphics closed.
      gfx::closegraph();
      return nowhere;
  }
}

// The largest colour index on the screen.
__attribute__((no_sanitize("address", "coverage"))) int largestcolour() {
  std::uint8_t largest = 0;
  for (std::uint8_t p : framebuffer.pixels) largest = p > largest ? p : largest;
  return largest;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Nothing a drawing call does may end the program.
  platform::setexithandler([](int status) {
    std::fprintf(stderr, "the program ended with status %d\n", status);
    std::abort();
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  freshgraphics(in.byte() % 2 == 1);

  // Static because it holds a whole screen, 307200 bytes of pixels, which is a lot for the stack.
  static platform::Framebuffer before;
  // Each step reads at least the byte that picks its call, so the loop ends with the input.
  while (!in.empty()) {
    before = framebuffer;
    // Cleared here so that a flag left by an earlier call cannot stand in for this one.
    framebuffer.changed = false;
    const int colour = gfx::getcolor();
    const int x = gfx::getx(), y = gfx::gety();

    bool setsdrawing = false;
    const Box box = step(in, setsdrawing);

    // The quick check decides; the slow search runs after a failure, to name the first wrong
    // pixel.
    if (!onlyinside(before, box)) {
      for (int py = 0; py < screenheight; ++py)
        for (int px = 0; px < screenwidth; ++px)
          if (framebuffer.at(px, py) != before.at(px, py) &&
              (px < box.left || px > box.right || py < box.top || py > box.bottom)) {
            std::fprintf(stderr, "pixel %d,%d changed outside %lld..%lld x %lld..%lld\n", px, py,
                         static_cast<long long>(box.left), static_cast<long long>(box.right),
                         static_cast<long long>(box.top), static_cast<long long>(box.bottom));
            fail(__LINE__, "a call drew where it may not");
          }
    }
    // This goes one way: a call may set the flag without any pixel differing, for instance by
    // drawing in the colour already there.
    if (framebuffer.pixels != before.pixels) EXPECT(framebuffer.changed);
    if (!setsdrawing) {
      EXPECT(gfx::getcolor() == colour);
      EXPECT(gfx::getx() == x && gfx::gety() == y);
    }
  }
  // With 16 colours the largest index allowed is 15; with 256 any byte passes.
  if (colours > 0) EXPECT(largestcolour() < colours);
  return 0;
}
