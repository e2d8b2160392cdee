/*
 * Draws lines, bars, flood fills and images into the platform's framebuffer, one byte a pixel, and
 * opens the display through a table of drivers. Drawing calls share one DrawingState, clip to the
 * screen themselves and set framebuffer.changed once they have written. A driver's name must be in
 * the table before registerfarbgidriver can attach its image, and initgraph needs that image to
 * find the mode; only the built-in EGAVGA entry is there from the start. Errors wait in result
 * until graphresult reads and clears them.
 */
#include "gfx/device.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/fonts.h"
#include "gfx/graphics.h"
#include "gfx/startup.h"
#include "messages/messages.h"
#include "platform/display.h"
#include "platform/framebuffer.h"
#include "platform/process.h"

namespace gfx {
namespace {

using platform::framebuffer;
using platform::screenheight;
using platform::screenwidth;

// Wide enough for any difference or sum of two ints.
using i64 = std::int64_t;

constexpr unsigned solidlinepattern = 0xFFFF;
// Five pixels drawn and three skipped, twice over the 16 bits.
constexpr unsigned dashedlinepattern = 0xF8F8;

// The initial values are also the reset values: resetdrawing assigns a fresh object, so a field
// added here is reset with the others.
struct DrawingState {
  int colour = 15;
  unsigned linepattern = solidlinepattern;
  int thickness = normwidth;
  int fillstyle = solidfill;
  int fillcolour = 15;
  std::array<std::uint8_t, 8> userpattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  int cpx = 0;
  int cpy = 0;
};

DrawingState state;

// Colours beyond the mode's count wrap, as on the adapter.
int colourmask = 255;

// Brings a 64-bit coordinate to the nearest int, so that a position far outside stays far outside
// instead of wrapping round onto the screen.
int clampint(i64 v) {
  return static_cast<int>(std::clamp<i64>(v, INT32_MIN, INT32_MAX));
}

// Has no bounds check: callers must have clipped x and y, or the index falls in another row or
// outside the buffer. It does not set framebuffer.changed either, which is left to the caller to
// do once per figure.
void put(int x, int y, int colour) {
  framebuffer.pixels[static_cast<std::size_t>(y) * screenwidth + x] =
      static_cast<std::uint8_t>(colour & colourmask);
}

// The line from (x1, y1) to (x2, y2) with the pattern's bit i (most significant first) at the
// i-th pixel from the first point. Only the steps that can fall on the screen are walked, so
// the cost does not depend on how far outside the screen the ends lie.
void patternline(i64 x1, i64 y1, i64 x2, i64 y2, int colour, unsigned pattern) {
  const i64 dx = x2 - x1;
  const i64 dy = y2 - y1;
  // Ties go to x, so a 45 degree line walks along x. The major axis has the longer extent, which
  // keeps nb <= na; the single carry in the loop below depends on that.
  const bool xmajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  // Walk along the major axis a, the minor axis b following.
  const i64 a1 = xmajor ? x1 : y1;
  const i64 b1 = xmajor ? y1 : x1;
  const i64 da = xmajor ? dx : dy;
  const i64 db = xmajor ? dy : dx;
  const i64 sa = da < 0 ? -1 : 1;
  const i64 sb = db < 0 ? -1 : 1;
  const i64 na = da * sa;  // steps
  const i64 nb = db * sb;
  const i64 alimit = (xmajor ? screenwidth : screenheight) - 1;
  const i64 blimit = (xmajor ? screenheight : screenwidth) - 1;

  // The steps i in [0, na] whose a = a1 + sa * i is on the screen.
  i64 first = sa > 0 ? -a1 : a1 - alimit;
  // Going up from a1 = -5 the screen starts at step 5; going down from a1 = 700 on a 640-pixel
  // axis it starts at step 61 and ends at step 700.
  i64 last = sa > 0 ? alimit - a1 : a1;
  first = std::max<i64>(first, 0);
  last = std::min(last, na);
  if (first > last) return;

  // Minor offset at step i: round(i * nb / na), halves up, kept as quotient and remainder of
  // (2 * i * nb + na) / (2 * na). The products need more than 64 bits.
  const i64 den = 2 * (na == 0 ? 1 : na);
  // Starting at first rather than 0 gives the same pixels as walking the whole line. For (0,0) to
  // (4,2), den is 8 and num starts at 4, and the offsets come out as 0, 1, 1, 2, 2. For a single
  // point nb is 0 too, so a den of 2 only avoids dividing by zero.
  const __int128 num = static_cast<__int128>(2) * first * nb + na;
  i64 q = static_cast<i64>(num / den);
  i64 r = static_cast<i64>(num % den);
  for (i64 i = first; i <= last; ++i) {
    const i64 a = a1 + sa * i;
    const i64 b = b1 + sb * q;
    // The bit follows the step number, not the pixels drawn, so clipping does not shift the
    // dashes.
    if ((pattern >> (15 - i % 16)) & 1) {
      // Only the major axis was clipped beforehand; the minor one can enter and leave the screen
      // during the walk, so it is tested at each step.
      if (b >= 0 && b <= blimit) {
        if (xmajor) {
          put(static_cast<int>(a), static_cast<int>(b), colour);
        } else {
          put(static_cast<int>(b), static_cast<int>(a), colour);
        }
      }
    }
    // One subtraction is enough, since 2 * nb never exceeds den.
    r += 2 * nb;
    if (r >= den) {
      r -= den;
      ++q;
    }
  }
  framebuffer.changed = true;
}

// A line in the current colour and line style.
void styledline(i64 x1, i64 y1, i64 x2, i64 y2) {
  const unsigned pattern = state.linepattern;
  patternline(x1, y1, x2, y2, state.colour, pattern);
  // A thick line is three pixels wide: the line itself and a copy on either side.
  if (state.thickness != thickwidth) return;
  const i64 dx = x2 - x1;
  const i64 dy = y2 - y1;
  // The copies are shifted across the line's main direction; shifted along it they would mostly
  // cover the line itself. At exactly 45 degrees the shift is sideways.
  if ((dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy)) {
    patternline(x1, y1 - 1, x2, y2 - 1, state.colour, pattern);
    patternline(x1, y1 + 1, x2, y2 + 1, state.colour, pattern);
  } else {
    patternline(x1 - 1, y1, x2 - 1, y2, state.colour, pattern);
    patternline(x1 + 1, y1, x2 + 1, y2, state.colour, pattern);
  }
}

// The fill colour or the background (0) at a pixel, by the fill style. The user pattern is
// tied to the screen, not to the filled area: bit 7 of byte y % 8 is column x % 8 = 0.
int fillpixel(int x, int y) {
  if (state.fillstyle == solidfill) return state.fillcolour;
  // What is left is style 0, which paints the background rather than leaving the pixels alone.
  if (state.fillstyle != userfill) return 0;
  const std::uint8_t row = state.userpattern[static_cast<std::size_t>(y & 7)];
  return (row >> (7 - (x & 7))) & 1 ? state.fillcolour : 0;
}

// The header of a getimage bitmap: width and height, 16 bits each, low byte first; then the
// pixels row by row, one byte each.
constexpr unsigned imageheader = 4;
// The largest side that the header's 16-bit fields can hold.
constexpr i64 imagemaxside = 0xFFFF;

// ----- Drivers and start-up -----

struct DriverEntry {
  std::string name;  // upper case
  int (*detect)();
  const DriverImage* image;  // registered, or null
};

// Always reports mode 2, which in egavgaimage is the 640 x 480 one, the size that initgraph
// demands.
int ownvgadetect() {
  return 2;
}

constexpr int maxuserdrivers = 10;

std::vector<DriverEntry> drivers;  // drivers[0] is number vga, the rest follow it

// Every entry point that uses the table calls this first, so entry 0 is the built-in driver
// whatever the order of calls.
void ensuredrivers() {
  if (drivers.empty()) drivers.push_back({"EGAVGA", ownvgadetect, nullptr});
}

std::string uppercase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The pointer goes into the vector, so it holds only until a driver is added or the table is
// reset. Numbers below vga or past the last entry give null; the 64-bit subtraction keeps extreme
// numbers from overflowing.
DriverEntry* driverbynumber(int number) {
  ensuredrivers();
  const i64 index = static_cast<i64>(number) - vga;
  if (index < 0 || index >= static_cast<i64>(drivers.size())) return nullptr;
  return &drivers[static_cast<std::size_t>(index)];
}

// The last error, held until graphresult reads it. errorfile is not cleared with it, so
// grapherrormsg can still name the file afterwards.
int result = grok;
std::string errorfile;
bool graphicsopen = false;

}  // namespace

// ----- Internals shared with text and start-up -----

void plot(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= screenwidth || y >= screenheight) return;
  put(x, y, colour);
  framebuffer.changed = true;
}

void plotline(int x1, int y1, int x2, int y2, int colour) {
  patternline(x1, y1, x2, y2, colour, solidlinepattern);
}

void resetdrawing() {
  state = DrawingState{};
}

void seterror(int code, std::string_view file) {
  result = code;
  errorfile = file;
}

void resetdrivers() {
  drivers.clear();
  ensuredrivers();
}

// Puts the library's state back to its start without touching the display or the framebuffer. An
// open display has to be closed by closegraph beforehand, because closegraph does nothing once
// graphicsopen is false.
void resetdevice() {
  graphicsopen = false;
  colourmask = 255;
  resetdrawing();
  resettext();
  resetfonts();
  resetdrivers();
  seterror(grok);
  maxx = 0;
  maxy = 0;
}

// ----- Drawing -----

void setcolor(int colour) {
  state.colour = colour;
}
int getcolor() {
  return state.colour;
}

void putpixel(int x, int y, int colour) {
  plot(x, y, colour);
}

// Outside the screen there is no pixel to read and the answer is 0, which getimage relies on for
// areas that overlap the edge.
int getpixel(int x, int y) {
  if (x < 0 || y < 0 || x >= screenwidth || y >= screenheight) return 0;
  return framebuffer.at(x, y);
}

// Both style and thickness are checked before either is stored, so a refused call leaves the old
// line style whole. The pattern argument counts only for userbitln.
void setlinestyle(int style, unsigned pattern, int thickness) {
  unsigned bits;
  switch (style) {
    case solidln:
      bits = solidlinepattern;
      break;
    case dashedln:
      bits = dashedlinepattern;
      break;
    case userbitln:
      bits = pattern & 0xFFFF;
      break;
    default:
      seterror(grerror);
      return;
  }
  if (thickness != normwidth && thickness != thickwidth) {
    seterror(grerror);
    return;
  }
  state.linepattern = bits;
  state.thickness = thickness;
}

// Leaves the current position where it was, unlike linerel.
void line(int x1, int y1, int x2, int y2) {
  styledline(x1, y1, x2, y2);
}

void moveto(int x, int y) {
  state.cpx = x;
  state.cpy = y;
}

// The line is drawn to the exact 64-bit end; only the stored position is clamped to int, so the
// slope stays right even when the sum overflows an int.
void linerel(int dx, int dy) {
  const i64 x2 = static_cast<i64>(state.cpx) + dx;
  const i64 y2 = static_cast<i64>(state.cpy) + dy;
  styledline(state.cpx, state.cpy, x2, y2);
  state.cpx = clampint(x2);
  state.cpy = clampint(y2);
}

int getx() {
  return state.cpx;
}
int gety() {
  return state.cpy;
}

void setfillstyle(int pattern, int colour) {
  // userfill is accepted here too and selects the pattern last given to setfillpattern, or the
  // all-ones one after a reset.
  if (pattern != 0 && pattern != solidfill && pattern != userfill) {
    seterror(grerror);
    return;
  }
  state.fillstyle = pattern;
  state.fillcolour = colour;
}

// Reads eight bytes, one for each row, and copies them, so the caller's array need not last. A
// null pointer changes nothing.
void setfillpattern(const char* pattern, int colour) {
  if (pattern == nullptr) return;
  for (std::size_t i = 0; i < state.userpattern.size(); ++i)
    state.userpattern[i] = static_cast<std::uint8_t>(pattern[i]);
  state.fillstyle = userfill;
  state.fillcolour = colour;
}

// Both corners belong to the bar. They are not swapped when reversed: left > right or top > bottom
// draws nothing.
void bar(int left, int top, int right, int bottom) {
  const int x1 = std::max(left, 0);
  const int y1 = std::max(top, 0);
  const int x2 = std::min(right, screenwidth - 1);
  const int y2 = std::min(bottom, screenheight - 1);
  if (x1 > x2 || y1 > y2) return;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) put(x, y, fillpixel(x, y));
  framebuffer.changed = true;
}

void floodfill(int x, int y, int border) {
  if (x < 0 || y < 0 || x >= screenwidth || y >= screenheight) return;
  // Masked like the pixels themselves, or a border colour beyond the mode's count would never
  // match what is on the screen.
  const std::uint8_t wall = static_cast<std::uint8_t>(border & colourmask);
  // Filled pixels are marked separately because their colour cannot tell: a pattern may paint a
  // pixel in the colour it already had, and it would look open for ever.
  std::vector<std::uint8_t> done(static_cast<std::size_t>(screenwidth) * screenheight, 0);
  auto open = [&](int px, int py) {
    const std::size_t at = static_cast<std::size_t>(py) * screenwidth + px;
    return done[at] == 0 && framebuffer.pixels[at] != wall;
  };
  if (!open(x, y)) return;

  // Seeds of runs still to fill; each run is filled once, so the stack stays below two
  // entries per pixel.
  struct Seed {
    std::int16_t x, y;
  };
  std::vector<Seed> seeds{{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}};
  while (!seeds.empty()) {
    const Seed s = seeds.back();
    seeds.pop_back();
    const int sy = s.y;
    // The same run can be seeded from several neighbours; the later seeds find it done and are
    // dropped here.
    if (!open(s.x, sy)) continue;
    int lx = s.x;
    int rx = s.x;
    while (lx > 0 && open(lx - 1, sy)) --lx;
    while (rx < screenwidth - 1 && open(rx + 1, sy)) ++rx;
    for (int px = lx; px <= rx; ++px) {
      done[static_cast<std::size_t>(sy) * screenwidth + px] = 1;
      put(px, sy, fillpixel(px, sy));
    }
    // Only the rows directly above and below are searched, and only between lx and rx, so the fill
    // does not slip diagonally through a border.
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= screenheight) continue;
      for (int px = lx; px <= rx; ++px) {
        // One seed for each open stretch, at its left end: with lx = 2, rx = 9 and a wall at 5 and
        // 6, the seeds are 2 and 7.
        if (open(px, ny) && (px == lx || !open(px - 1, ny)))
          seeds.push_back({static_cast<std::int16_t>(px), static_cast<std::int16_t>(ny)});
      }
    }
  }
  framebuffer.changed = true;
}

unsigned imagesize(int left, int top, int right, int bottom) {
  const i64 w = static_cast<i64>(right) - left + 1;
  const i64 h = static_cast<i64>(bottom) - top + 1;
  // Zero means that the area is reversed or too large, and getimage then writes nothing.
  if (w < 1 || h < 1 || w > imagemaxside || h > imagemaxside) return 0;
  // The largest area, 65535 by 65535, needs 4294836229 bytes, which still fits 32 unsigned bits.
  return static_cast<unsigned>(imageheader + w * h);
}

// The bitmap must have room for imagesize bytes of the same corners. That check also bounds the
// sides, so the int subtractions below cannot overflow.
void getimage(int left, int top, int right, int bottom, void* bitmap) {
  if (bitmap == nullptr || imagesize(left, top, right, bottom) == 0) return;
  const int w = right - left + 1;
  const int h = bottom - top + 1;
  auto* out = static_cast<std::uint8_t*>(bitmap);
  out[0] = static_cast<std::uint8_t>(w & 0xFF);
  out[1] = static_cast<std::uint8_t>(w >> 8);
  out[2] = static_cast<std::uint8_t>(h & 0xFF);
  out[3] = static_cast<std::uint8_t>(h >> 8);
  out += imageheader;
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col)
      *out++ = static_cast<std::uint8_t>(getpixel(left + col, top + row));
}

void putimage(int left, int top, const void* bitmap, int op) {
  if (bitmap == nullptr) return;
  if (op != copyput) {
    seterror(grerror);
    return;
  }
  // The size is taken from the header alone, so the buffer must hold all the pixels that it
  // announces.
  const auto* in = static_cast<const std::uint8_t*>(bitmap);
  const int w = in[0] | (in[1] << 8);
  const int h = in[2] | (in[3] << 8);
  in += imageheader;
  for (int row = 0; row < h; ++row) {
    const i64 y = static_cast<i64>(top) + row;
    // Clipped pixel by pixel, so the source still advances by a full row when part of the image is
    // off the screen. Bytes are written as stored, without the colour mask.
    for (int col = 0; col < w; ++col) {
      const i64 x = static_cast<i64>(left) + col;
      if (x >= 0 && y >= 0 && x < screenwidth && y < screenheight)
        framebuffer.pixels[static_cast<std::size_t>(y) * screenwidth + x] = in[col];
    }
    in += w;
  }
  framebuffer.changed = true;
}

// ----- Start-up and shutdown -----

int installuserdriver(const char* name, int (*detectfunction)()) {
  ensuredrivers();
  if (name == nullptr || *name == '\0') return grerror;
  const std::string key = uppercase(name);
  for (std::size_t i = 0; i < drivers.size(); ++i) {
    if (drivers[i].name == key) {
      // A name already known keeps its number and image; a null function leaves the earlier
      // detection in place.
      if (detectfunction != nullptr) drivers[i].detect = detectfunction;
      return vga + static_cast<int>(i);
    }
  }
  // The size counts the built-in entry, so ten user drivers make 11 entries and the next one is
  // refused. The failure is only returned; graphresult does not report it.
  if (static_cast<int>(drivers.size()) > maxuserdrivers) return grerror;
  drivers.push_back({key, detectfunction, nullptr});
  return vga + static_cast<int>(drivers.size()) - 1;
}

int registerfarbgidriver(const void* driver) {
  ensuredrivers();
  // The signature is compared before any field is read, since the pointer can be to anything. At
  // least that many bytes must be readable.
  if (driver == nullptr || std::memcmp(driver, driversignature, sizeof driversignature) != 0) {
    seterror(grinvaliddriver);
    return grinvaliddriver;
  }
  const auto* image = static_cast<const DriverImage*>(driver);
  const std::string name =
      uppercase(std::string_view(image->name, strnlen(image->name, sizeof image->name)));
  if (image->major != 2) {
    seterror(grinvalidversion);
    return grinvalidversion;
  }
  if (image->modecount < 1 || image->modecount > static_cast<int>(image->modes.size())) {
    seterror(grinvaliddriver, name + ".BGI");
    return grinvaliddriver;
  }
  for (std::size_t i = 0; i < drivers.size(); ++i) {
    if (drivers[i].name == name) {
      // Only the pointer is kept, so the image must live as long as the driver table uses it.
      drivers[i].image = image;
      return vga + static_cast<int>(i);
    }
  }
  // The library must know the name before the image can stand for its file.
  seterror(grinvaliddriver, name + ".BGI");
  return grinvaliddriver;
}

// Settles the driver and mode, by detection if asked, then checks them against the driver's image
// and opens the display. Each failure sets an error and returns before graphicsopen is set, so
// closegraph then has nothing to do.
void initgraph(int* driver, int* mode, const char* path) {
  (void)path;  // drivers are registered images; no file is ever read
  ensuredrivers();
  if (driver == nullptr || mode == nullptr) {
    seterror(grerror);
    return;
  }
  if (*driver == detect) {
    // User drivers first: they were installed to be preferred.
    std::vector<std::size_t> order;
    for (std::size_t i = 1; i < drivers.size(); ++i) order.push_back(i);
    order.push_back(0);
    bool found = false;
    for (std::size_t i : order) {
      if (drivers[i].detect == nullptr) continue;
      const int m = drivers[i].detect();
      // A negative mode means that this driver does not apply, and the next is tried. The first
      // that answers overwrites the caller's driver and mode.
      if (m >= 0) {
        *driver = vga + static_cast<int>(i);
        *mode = m;
        found = true;
        break;
      }
    }
    if (!found) {
      seterror(grnotdetected);
      return;
    }
  }
  DriverEntry* entry = driverbynumber(*driver);
  if (entry == nullptr) {
    seterror(grnotdetected);
    return;
  }
  if (entry->image == nullptr) {
    seterror(grfilenotfound, entry->name + ".BGI");
    return;
  }
  const DriverImage& image = *entry->image;
  // The screen is 640 x 480: a mode of another size does not exist on it.
  if (*mode < 0 || *mode >= image.modecount ||
      image.modes[static_cast<std::size_t>(*mode)].width != screenwidth ||
      image.modes[static_cast<std::size_t>(*mode)].height != screenheight) {
    seterror(grinvalidmode);
    return;
  }
  const DriverMode& m = image.modes[static_cast<std::size_t>(*mode)];
  const std::string title = messages::windowtitle(std::to_string(m.width), std::to_string(m.height),
                                                 std::to_string(m.colours));
  if (!platform::opendisplay(title.c_str())) {
    seterror(grnotdetected);
    return;
  }
  graphicsopen = true;
  // The count less one serves as a bit mask, which works for powers of two: with 16 colours the
  // mask is 15 and colour 17 becomes 1.
  colourmask = m.colours >= 256 ? 255 : m.colours - 1;
  framebuffer.pixels.fill(0);
  framebuffer.changed = true;
  resetdrawing();
  resettext();
  // Set only once the display is open, and withdrawn by closegraph before it closes.
  platform::setquithandler(finishwork);
  result = grok;
}

// Reading clears the error, so a caller that needs the code twice must keep it.
int graphresult() {
  const int code = result;
  result = grok;
  return code;
}

// Messages built with a file name or number share one static string: such a pointer holds only
// until the next call that builds one.
const char* grapherrormsg(int code) {
  static std::string message;
  switch (code) {
    case grok:
      return "No error";
    case grnoinitgraph:
      return "(BGI) graphics not installed";
    case grnotdetected:
      return "Graphics hardware not detected";
    case grfilenotfound:
      message = "Device driver file not found (" + errorfile + ")";
      return message.c_str();
    case grinvaliddriver:
      message = "Invalid device driver file (" + errorfile + ")";
      return message.c_str();
    case grnoloadmem:
      return "Not enough memory to load driver";
    case grnoscanmem:
      return "Out of memory in scan fill";
    case grnofloodmem:
      return "Out of memory in flood fill";
    case grfontnotfound:
      message = "Font file not found (" + errorfile + ")";
      return message.c_str();
    case grnofontmem:
      return "Not enough memory to load font";
    case grinvalidmode:
      return "Invalid graphics mode for selected driver";
    case grerror:
      return "Graphics error";
    case grioerror:
      return "Graphics I/O error";
    case grinvalidfont:
      message = "Invalid font file (" + errorfile + ")";
      return message.c_str();
    case grinvalidfontnum:
      return "Invalid font number";
    case -16:
      return "Invalid Printer Initialize";
    case -17:
      return "Printer Module Not Linked";
    case grinvalidversion:
      return "Invalid File Version Number";
    default:
      message = "Graphics error (" + std::to_string(code) + ")";
      return message.c_str();
  }
}

int getmaxx() {
  return screenwidth - 1;
}
int getmaxy() {
  return screenheight - 1;
}

// Does nothing when graphics are not open, so a repeated call does not close the display twice.
void closegraph() {
  if (!graphicsopen) return;
  graphicsopen = false;
  platform::setquithandler(nullptr);
  platform::closedisplay();
}

// ----- The two driver images held in the program -----

const DriverImage svga256image = {
    {'l', 's', 'B', 'G', 'I', 'd', 'v', '\0'},
    "SVGA256",
    2,
    25,
    3,
    {{{320, 200, 256}, {640, 400, 256}, {640, 480, 256}}},
};

// Of these modes initgraph accepts only number 2, by its size. The major version 2 is the one that
// registerfarbgidriver requires.
const DriverImage egavgaimage = {
    {'l', 's', 'B', 'G', 'I', 'd', 'v', '\0'},          "EGAVGA", 2, 0, 3,
    {{{640, 200, 16}, {640, 350, 16}, {640, 480, 16}}},
};

}  // namespace gfx
