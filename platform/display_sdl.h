// The display of the real program: an SDL window showing the 640 x 480 screen at a whole-
// number scale, centred on black, with the keyboard turned into the program's key codes.
//
// The window keeps a few keys for itself: Alt-Enter toggles full screen and PrintScreen
// saves a picture of the screen in the current directory. Closing the window, or SIGINT or
// SIGTERM, calls requestquit().
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/keymap_sdl.h"

namespace platform {

// Where the screen goes in a drawing area of the given size: the largest whole-number scale
// that fits, but at least 1, centred (x or y below 0 when the area is smaller).
struct Placement {
  int scale, x, y, width, height;
};
Placement placescreen(int areawidth, int areaheight);

// The scale a new window opens at, leaving room for the window's frame and the desktop's
// panels: 1 on a 1024 x 768 desktop, 2 on 1920 x 1080.
int openingscale(int desktopwidth, int desktopheight);

class SdlDisplay : public Display {
 public:
  bool open(const char* title) override;
  void close() override;
  void present() override;
  void pumpevents(int timeout_ms) override;
  std::uint64_t millis() override;
  unsigned pausegrain() override;

  SDL_Window* window() const { return window_; }
  // Closes the window and lets go of SDL; open() starts it again, with the video driver
  // that SDL_VIDEODRIVER names then.
  void shutdown();

 private:
  // Handles one event; true when it gave the program a key.
  bool handle(const SDL_Event& event);
  bool upload();
  void redraw();
  void togglefullscreen();
  void lostwindow();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool initialised_ = false;
  // The window system took the window away; nothing may be drawn on it any more.
  bool gone_ = false;
  // The texture holds a picture of the screen (black until the first one).
  bool shown_ = false;
  // Full screen made by hand where no window manager gives it; the window's place before.
  bool covering_ = false;
  SDL_Rect windowed_{};
  KeyTranslator keys_;
  std::vector<int> codes_;
};

SdlDisplay& sdldisplay();

}  // namespace platform
