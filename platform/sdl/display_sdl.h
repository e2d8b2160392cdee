// The display of the real program: an SDL window showing the 640 x 480 screen at a whole-
// number scale, centred on black, with the keyboard turned into the program's key codes.
//
// The screen is scaled straight into the window's own surface, and a present scales and
// sends only the parts that differ from what the window shows: a key changes a few per cent
// of the screen, and the whole of a 2560 x 1920 window costs the program and the window
// system many times a 640 x 480 one. With LINESIM_TRACE_KEYS set, each key's time from its
// arrival to the present of the screen it caused goes to the standard error.
//
// The window keeps a few keys for itself: Alt-Enter toggles full screen and PrintScreen
// saves a picture of the screen in the current directory. Closing the window, or SIGINT or
// SIGTERM, calls requestquit().
#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/framebuffer.h"
#include "platform/sdl/keymap_sdl.h"
#include "platform/placement.h"

namespace platform {

class SdlDisplay : public Display {
 public:
  bool open(const char* title) override;
  void close() override;
  void present() override;
  void pumpevents(int timeout_ms) override;
  std::uint64_t millis() override;
  unsigned pausegrain() override;

  SDL_Window* window() const { return window_; }
  // Window pixels written by the presents since open(): what they cost grows with it.
  std::uint64_t pixelssent() const { return sent_; }
  // Closes the window and lets go of SDL; open() starts it again, with the video driver
  // that SDL_VIDEODRIVER names then.
  void shutdown();

 private:
  // Handles one event; true when it gave the program a key.
  bool handle(const SDL_Event& event);
  // Handles every event waiting; true when one gave the program a key. Once the program is
  // asked to end, the rest are only taken off the queue.
  bool drain();
  // A click or a tap at a point of the window: the keys of the screen's place under it.
  bool press(int windowx, int windowy);
  // The window's surface, made anew by SDL after a resize; false when there is none.
  bool takesurface();
  // Draws shown_ whole on black into the surface and sends all of it.
  void repaint();
  // Sends the surface again as it is, as when the window was uncovered.
  void expose();
  // Scales the screen's rectangle into the surface; the window's part that it covers.
  SDL_Rect paint(int x, int y, int width, int height);
  void keytaken();
  void tracekeys(bool presented);
  void togglefullscreen();
  void lostwindow();
  void savepicture();
  // The window's own title again once a picture's message has shown for its time.
  void restoretitle();

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  bool initialised_ = false;
  // The window system took the window away; nothing may be drawn on it any more.
  bool gone_ = false;
  // Asked to end (the window closed, a signal, the window gone). Acted on only once SDL's
  // queue is read to its end: left in the middle of a reading, SDL keeps the mark of where
  // that reading stops, and the next one, in a program that goes on, stops there at once.
  bool quit_ = false;
  // The surface is not the window's any more, or holds nothing yet: the next present or
  // exposure draws it whole.
  bool stale_ = true;
  // What the window shows: colour indices as last presented (black until the first one).
  std::array<std::uint8_t, screenwidth * screenheight> shown_{};
  // The 16 colours in the surface's pixel format.
  std::array<std::uint32_t, 16> colours_{};
  // Changed parts of the screen, in screen pixels.
  struct Run {
    int x0, x1, y0, y1;
  };
  static constexpr int tile = 8, columns = screenwidth / tile;
  std::vector<Run> runs_, open_, next_;
  std::vector<SDL_Rect> rects_;
  int surfacewidth_ = 0, surfaceheight_ = 0;
  std::uint64_t sent_ = 0;
  // With the trace on: when each key whose screen is not presented yet was taken from the
  // window system (for a character, its key-down event).
  std::vector<std::chrono::steady_clock::time_point> keysout_;
  std::chrono::steady_clock::time_point keydown_{};
  bool tracekeys_ = false;
  // Full screen made by hand where no window manager gives it; the window's place before.
  bool covering_ = false;
  SDL_Rect windowed_{};
  KeyTranslator keys_;
  std::vector<int> codes_;
  std::string title_;  // UTF-8
  // Until when the title tells of the last picture; none when it is the window's own.
  std::optional<std::chrono::steady_clock::time_point> pictureuntil_;
};

SdlDisplay& sdldisplay();

}  // namespace platform
