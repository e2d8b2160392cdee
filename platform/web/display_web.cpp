#include "platform/web/display_web.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/hotspots.h"
#include "platform/web/keymap_web.h"

// The page's side. Without a page (the module run by itself) no display can be opened.
EM_JS(int, linesim_pageopen, (const char* title), {
  return Module["linesimpage"] && Module["linesimpage"].open(UTF8ToString(title)) ? 1 : 0;
});
// The whole screen's bytes, and `count` rectangles of them that are new: left, top, width
// and height each, at `boxes`.
EM_JS(void, linesim_pageshow, (const void* rgba, int size, const int* boxes, int count), {
  Module["linesimpage"].show(HEAPU8.subarray(rgba, rgba + size), HEAP32.subarray(boxes >> 2, (boxes >> 2) + 4 * count));
});
EM_JS(void, linesim_pageclose, (), { Module["linesimpage"].close(); });
EM_JS(void, linesim_pagedescribe, (const char* text), {
  const page = Module["linesimpage"];
  if (page && typeof page.describe === "function") page.describe(UTF8ToString(text));
});
EM_JS(int, linesim_pagenextkey, (), { return Module["linesimpage"].nextkey(); });
// A page without a table of experiments has no experiment().
EM_JS(int, linesim_pagekeepsexperiments, (), {
  var page = Module["linesimpage"];
  return page && typeof page.experiment === "function" ? 1 : 0;
});
EM_JS(void, linesim_pageexperiment, (const char* json), {
  Module["linesimpage"].experiment(UTF8ToString(json));
});
// Returns when a key comes, when the page is shown again after being hidden, or after ms
// milliseconds (never, for a negative ms). The program's end (exit) unwinds out of the
// resumed wait; caught here, it reaches the browser as no uncaught exception or rejection.
EM_JS(void, linesim_pagewait, (int ms), {
  Asyncify.handleSleep(function(wakeUp) {
    Module["linesimpage"].wait(ms).then(function() {
      try {
        wakeUp();
      } catch (e) {
        if (!(e instanceof ExitStatus)) throw e;
      }
    });
  });
});

namespace {

// A key press as the page writes it: KeyboardEvent.code, then KeyboardEvent.key, as UTF-8.
constexpr std::size_t keyfield = 64;
char keybuffer[2 * keyfield];

enum KeyFlag {
  flagshift = 1,
  flagctrl = 2,
  flagalt = 4,
  flagmeta = 8,
  flagaltgraph = 16,
  flagrepeat = 32,
  flagcomposing = 64,
};

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* linesim_keybuffer() {
  return keybuffer;
}

// Translates the press in the key buffer: the key code in the low 12 bits, the window key
// (1 full screen, 2 picture) in the next two, and 1 << 15 when the browser is to act on the
// press as well.
EMSCRIPTEN_KEEPALIVE int linesim_webkey(int flags) {
  platform::WebKeyPress press;
  press.code = {keybuffer, strnlen(keybuffer, keyfield)};
  press.key = {keybuffer + keyfield, strnlen(keybuffer + keyfield, keyfield)};
  press.shift = (flags & flagshift) != 0;
  press.ctrl = (flags & flagctrl) != 0;
  press.alt = (flags & flagalt) != 0;
  press.meta = (flags & flagmeta) != 0;
  press.altgraph = (flags & flagaltgraph) != 0;
  press.repeat = (flags & flagrepeat) != 0;
  press.composing = (flags & flagcomposing) != 0;
  const platform::WebKeyResult r = platform::translatewebkey(press);
  return r.code | (static_cast<int>(r.windowkey) << 12) | (r.passon ? 1 << 15 : 0);
}

// The keys of the screen's place under a click or a tap at screen pixel (x, y), a finger's
// reaching reach pixels (0 for a mouse: the painted box itself): the first code in the low
// 16 bits, a second one above them; 0 where a press means nothing.
EMSCRIPTEN_KEEPALIVE int linesim_pointerkeys(int x, int y, int reach) {
  const std::array<int, 2> keys = platform::hotspotkeysnear(x, y, reach);
  return keys[0] | keys[1] << 16;
}

}  // extern "C"

namespace platform {

WebDisplay& webdisplay() {
  static WebDisplay instance;
  return instance;
}

Display& programdisplay() {
  return webdisplay();
}

bool WebDisplay::keepsexperiments() {
  return linesim_pagekeepsexperiments() != 0;
}

void WebDisplay::tablerecord(const std::string& json) {
  linesim_pageexperiment(json.c_str());
}

// A record is made when the program next waits: the frame of the key that ran its experiment
// is on the canvas by then.
void WebDisplay::tablerecordlater(std::function<std::string()> make) {
  records_.push_back(std::move(make));
}

void WebDisplay::sendrecords() {
  // A record's making adds none, so the list is taken whole.
  std::vector<std::function<std::string()>> makers;
  makers.swap(records_);
  for (auto& make : makers) tablerecord(make());
}

bool WebDisplay::open(const char* title) {
  if (!open_) open_ = linesim_pageopen(title) != 0;
  return open_;
}

void WebDisplay::close() {
  if (!open_) return;
  // The last picture stays on the page: the closing text is drawn just before graphics
  // close, with no wait in between that would show it.
  present();
  sendrecords();
  linesim_pageclose();
  open_ = false;
  shownwhole_ = false;
}

void WebDisplay::present() {
  if (!open_) return;
  // The canvas takes bytes R, G, B, A.
  static const std::array<std::uint32_t, 16> rgba = [] {
    std::array<std::uint32_t, 16> lut{};
    for (std::size_t i = 0; i < lut.size(); ++i) {
      const std::uint32_t c = palette[i];
      lut[i] = 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    }
    return lut;
  }();
  // A key changes a few hundred pixels: the screen is compared with what the canvas shows
  // eight pixels at a time, only those that differ are converted, and only the boxes around
  // them are put on the canvas. Rows changed within `gap` of a box join it.
  static std::array<std::uint32_t, screenwidth * screenheight> pixels;
  static std::array<std::uint8_t, screenwidth * screenheight> shown;
  constexpr int word = sizeof(std::uint64_t);
  constexpr int words = screenwidth / word;
  constexpr int gap = 8;
  constexpr int mostboxes = 32;
  std::array<int, 4 * mostboxes> boxes;
  int count = 0;
  const std::uint8_t* now = framebuffer.pixels.data();
  auto convert = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) pixels[i] = rgba[now[i] & 15];
    std::memcpy(shown.data() + from, now + from, to - from);
  };
  if (!shownwhole_) {
    shownwhole_ = true;
    convert(0, shown.size());
    boxes = {0, 0, screenwidth, screenheight};
    count = 1;
  } else {
    int left = 0, right = 0, top = 0, bottom = 0;  // the open box, in words and rows
    for (int y = 0; y < screenheight; ++y) {
      int first = words, last = -1;
      for (int w = 0; w < words; ++w) {
        const std::size_t at = static_cast<std::size_t>(y) * screenwidth + w * word;
        std::uint64_t a, b;
        std::memcpy(&a, now + at, word);
        std::memcpy(&b, shown.data() + at, word);
        if (a == b) continue;
        convert(at, at + word);
        first = std::min(first, w);
        last = w;
      }
      if (last < 0) continue;
      if (count > 0 && (y - bottom <= gap || count == mostboxes)) {
        left = std::min(left, first);
        right = std::max(right, last + 1);
        bottom = y + 1;
      } else {
        if (count > 0) {
          int* box = &boxes[4 * (count - 1)];
          box[0] = left * word, box[1] = top, box[2] = (right - left) * word, box[3] = bottom - top;
        }
        ++count;
        left = first, right = last + 1, top = y, bottom = y + 1;
      }
    }
    if (count > 0) {
      int* box = &boxes[4 * (count - 1)];
      box[0] = left * word, box[1] = top, box[2] = (right - left) * word, box[3] = bottom - top;
    }
  }
  linesim_pageshow(pixels.data(), static_cast<int>(sizeof pixels), boxes.data(), count);
}

bool WebDisplay::takekeys() {
  bool any = false;
  for (int code; (code = linesim_pagenextkey()) != 0; any = true) pushkey(code);
  return any;
}

void WebDisplay::pumpevents(int timeout_ms) {
  sendrecords();
  if (!open_) return;
  if (takekeys() || timeout_ms == 0) return;
  // One wait: the console's callers look at the clock and wait again when it ends early.
  linesim_pagewait(timeout_ms);
  takekeys();
}

std::uint64_t WebDisplay::millis() {
  return static_cast<std::uint64_t>(emscripten_get_now());
}

// The title's 5000 pauses of a millisecond are one sleep of the page: a key ends it as it
// comes, so the grain costs no response, while each wake would cost a timer task and the
// program's stack wound back, for nothing.
unsigned WebDisplay::pausegrain() {
  return 5000;
}

void WebDisplay::describe(const std::string& utf8) {
  // A live region reads out what changed; the same text again would be read again.
  if (utf8 == described_) return;
  described_ = utf8;
  linesim_pagedescribe(utf8.c_str());
}

}  // namespace platform
