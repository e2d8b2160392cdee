// Draws the program's icon with its own graphics device: a machine box of the results
// screen, its light red arrow coming in from the left, on the dark grey schematic panel.
// Each size is laid out for its own pixels rather than scaled, so the bevels stay one
// pixel wide; the two largest (192, 512) are the 64 and 128 pictures in whole blocks.
// Writes OUTDIR/NxN/apps/linesim.png for every size.
//
//   linesim_makeicon OUTDIR
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/graphics.h"
#include "gfx/panels.h"
#include "gfx/startup.h"
#include "platform/cp866.h"
#include "platform/framebuffer.h"
#include "screens/results.h"

namespace {

// A right-pointing arrowhead w wide and h high from (px, py), tip at (px + w, py + h / 2),
// filled light red, as the schematic draws its arrowheads.
void arrowhead(int px, int py, int w, int h) {
  gfx::setfillpattern(screens::solidpattern, 12);
  gfx::setcolor(12);
  gfx::setlinestyle(gfx::solidln, 0, gfx::normwidth);
  gfx::moveto(px, py);
  gfx::linerel(w, h / 2);
  gfx::linerel(-w, h / 2);
  gfx::linerel(0, -h);
  gfx::floodfill(px + w / 2, py + h / 2, 12);
}

// A light red flow line from (x1, y) to (x2, y), three pixels thick.
void flowline(int x1, int x2, int y) {
  gfx::setcolor(12);
  gfx::setlinestyle(gfx::solidln, 0, gfx::thickwidth);
  gfx::moveto(x1, y);
  gfx::linerel(x2 - x1, 0);
  gfx::setlinestyle(gfx::solidln, 0, gfx::normwidth);
}

void background(int n) {
  gfx::drawpanel(0, 0, n, n, 8, 0, 1);
}

// "шт" in yellow with its shadow, centred on (x, y).
void pieces(int x, int y) {
  gfx::settextjustify(gfx::centertext, gfx::centertext);
  gfx::embosstext(x, y, "шт"_cp866, 14, 0, 1);
  gfx::settextjustify(gfx::lefttext, gfx::toptext);
}

void draw16() {
  background(16);
  flowline(1, 4, 8);
  arrowhead(4, 4, 3, 8);
  gfx::drawpanel(7, 1, 8, 14, 7, 1, 1);
  gfx::drawpanel(9, 3, 4, 10, 1, 0, 1);
}

void draw32() {
  background(32);
  flowline(2, 7, 16);
  arrowhead(7, 11, 6, 10);
  gfx::drawpanel(13, 3, 17, 26, 7, 1, 2);
  gfx::drawpanel(16, 6, 11, 20, 1, 0, 1);
}

void draw48() {
  background(48);
  flowline(2, 11, 24);
  arrowhead(11, 20, 8, 8);
  gfx::drawpanel(19, 7, 27, 34, 7, 1, 2);
  gfx::drawpanel(23, 11, 19, 26, 1, 0, 1);
  pieces(33, 24);
}

void draw64() {
  background(64);
  flowline(3, 18, 32);
  arrowhead(18, 27, 10, 10);
  gfx::drawpanel(28, 10, 33, 44, 7, 1, 2);
  gfx::drawpanel(32, 14, 25, 36, 1, 0, 1);
  pieces(45, 32);
}

// At this size the two machines of the processing column fit at their real size.
void draw128() {
  background(128);
  flowline(4, 6, 36);
  flowline(4, 6, 96);
  gfx::setcolor(12);
  gfx::setlinestyle(gfx::solidln, 0, gfx::thickwidth);
  gfx::moveto(4, 36);
  gfx::linerel(0, 60);
  gfx::setlinestyle(gfx::solidln, 0, gfx::normwidth);
  arrowhead(6, 31, 10, 10);
  arrowhead(6, 91, 10, 10);
  screens::machinebox(16, 16, 1, "60 мин"_cp866, 12, "12.3 шт"_cp866, 14);
  screens::machinebox(16, 76, 1, "30 мин"_cp866, 12, "3.0 шт"_cp866, 14);
}

// The top-left n x n pixels of the screen as an opaque RGBA PNG, each pixel a scale x scale
// block: Windows reads a PNG icon as 32 bits a pixel whatever the file says.
bool writeicon(const std::filesystem::path& path, int n, int scale) {
  std::vector<std::uint8_t> rgba;
  const int side = n * scale;
  rgba.reserve(static_cast<std::size_t>(side) * side * 4);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const std::uint32_t c = platform::palette[platform::framebuffer.at(x / scale, y / scale) & 15];
      rgba.push_back(static_cast<std::uint8_t>(c >> 16));
      rgba.push_back(static_cast<std::uint8_t>(c >> 8));
      rgba.push_back(static_cast<std::uint8_t>(c));
      rgba.push_back(0xFF);
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(side);
  image.height = static_cast<png_uint_32>(side);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
    std::fprintf(stderr, "linesim_makeicon: %s: %s\n", path.c_str(), image.message);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: linesim_makeicon OUTDIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];

  // Graphics open on the display in memory: no window is needed.
  gfx::initvga16();

  // The web app's large icons are the 64 and 128 pictures in whole blocks: the program's
  // own pixels, never blurred.
  struct Size {
    int n;
    void (*draw)();
    int scale;
  };
  const Size sizes[] = {{16, draw16, 1},  {32, draw32, 1},   {48, draw48, 1},  {64, draw64, 1},
                        {128, draw128, 1}, {64, draw64, 3}, {128, draw128, 4}};
  int status = 0;
  for (const Size& s : sizes) {
    gfx::setfillstyle(gfx::solidfill, 0);
    gfx::bar(0, 0, gfx::getmaxx(), gfx::getmaxy());
    s.draw();
    const int side = s.n * s.scale;
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    const std::filesystem::path dir = out / size / "apps";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
      std::fprintf(stderr, "linesim_makeicon: %s: %s\n", dir.c_str(), error.message().c_str());
      status = 1;
      continue;
    }
    if (!writeicon(dir / "linesim.png", s.n, s.scale)) status = 1;
  }
  gfx::closegraph();
  return status;
}
