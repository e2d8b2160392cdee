#include "platform/web/display_web.h"

#include <emscripten.h>

#include <array>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/framebuffer.h"
#include "platform/web/keymap_web.h"

// The page's side. Without a page (the module run by itself) no display can be opened.
EM_JS(int, linesim_pageopen, (const char* title), {
  return Module["linesimpage"] && Module["linesimpage"].open(UTF8ToString(title)) ? 1 : 0;
});
EM_JS(void, linesim_pageshow, (const void* rgba, int size), {
  Module["linesimpage"].show(HEAPU8.subarray(rgba, rgba + size));
});
EM_JS(void, linesim_pageclose, (), { Module["linesimpage"].close(); });
EM_JS(int, linesim_pagenextkey, (), { return Module["linesimpage"].nextkey(); });
// Resolves when a key comes, when the page is shown again after being hidden, or after ms
// milliseconds (never, for a negative ms).
// A page without a table of experiments has no experiment().
EM_JS(void, linesim_pageexperiment, (const char* json), {
  var page = Module["linesimpage"];
  if (page && typeof page.experiment === "function") page.experiment(UTF8ToString(json));
});
EM_ASYNC_JS(void, linesim_pagewait, (int ms), { await Module["linesimpage"].wait(ms); });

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

}  // extern "C"

namespace platform {

WebDisplay& webdisplay() {
  static WebDisplay instance;
  return instance;
}

Display& programdisplay() {
  return webdisplay();
}

void WebDisplay::experimentdone(const std::string& json) {
  linesim_pageexperiment(json.c_str());
}

bool WebDisplay::open(const char* title) {
  if (!open_) open_ = linesim_pageopen(cp866toutf8(title).c_str()) != 0;
  return open_;
}

void WebDisplay::close() {
  if (!open_) return;
  // The last picture stays on the page: the closing text is drawn just before graphics
  // close, with no wait in between that would show it.
  present();
  linesim_pageclose();
  open_ = false;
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
  static std::array<std::uint32_t, screenwidth * screenheight> pixels;
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = rgba[framebuffer.pixels[i] & 15];
  linesim_pageshow(pixels.data(), static_cast<int>(sizeof pixels));
}

bool WebDisplay::takekeys() {
  bool any = false;
  for (int code; (code = linesim_pagenextkey()) != 0; any = true) pushkey(code);
  return any;
}

void WebDisplay::pumpevents(int timeout_ms) {
  if (!open_) return;
  if (takekeys() || timeout_ms == 0) return;
  // One wait: the console's callers look at the clock and wait again when it ends early.
  linesim_pagewait(timeout_ms);
  takekeys();
}

std::uint64_t WebDisplay::millis() {
  return static_cast<std::uint64_t>(emscripten_get_now());
}

// The title's 5000 pauses of a millisecond wake the page every 100 ms: a key ends the sleep
// as it comes, so the grain costs no response, and each wake costs a timer task and the
// program's stack wound back.
unsigned WebDisplay::pausegrain() {
  return 100;
}

}  // namespace platform
