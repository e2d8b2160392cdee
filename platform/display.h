// Where the screen is shown and where keys come from. The program has one display at a
// time: the SDL window, the web page or the Win32 window in the real program, the memory
// display in tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class Display {
 public:
  virtual ~Display() = default;

  // Opens the window for the given title (UTF-8, ours: messages/). False when none can be had.
  virtual bool open(const char* title) = 0;
  virtual void close() = 0;

  // Shows the framebuffer as it is now.
  virtual void present() = 0;

  // Handles the window's events for up to timeout_ms milliseconds (0: only those already
  // waiting), turning key presses into codes with pushkey(). Returns early once a key came.
  // A request to close the window calls requestquit().
  virtual void pumpevents(int timeout_ms) = 0;

  // Milliseconds on this display's clock.
  virtual std::uint64_t millis() = 0;

  // How long a run of short pauses may sleep at a time, in milliseconds; the pauses whose
  // time came meanwhile then return at once, and a key still ends the sleep when it comes.
  // 0: each pause sleeps by itself. A kbhit in a loop of its own waits as long. Waking
  // costs a real clock processor time; a clock of the display's own costs nothing.
  virtual unsigned pausegrain() { return 0; }

  // True when a kbhit in a loop of its own may sleep until an event comes: the display's
  // waits end for a key or the window and for nothing else, so waking to look costs and
  // gains nothing.
  virtual bool pollsleeps() { return false; }

  // What the screen now shows, in words (UTF-8), for those who cannot see it.
  virtual void describe(const std::string& utf8) { (void)utf8; }

  // True for a display that keeps a table of the window program's experiments (the page):
  // only such a display is handed records for it, as JSON text: the table's heads as the
  // program starts, then each experiment's record as it is done. For the others none is made.
  virtual bool keepsexperiments() { return false; }
  virtual void tablerecord(const std::string& json) { (void)json; }
  // The same, for a record made by `make` as late as the display likes, in the order given:
  // the page makes each when the program next waits, after the frame of the key that ran it.
  virtual void tablerecordlater(std::function<std::string()> make) { tablerecord(make()); }
};

// The display of the real program. Each backend that can be the program's (the SDL window in
// sdl/, the web page in web/, the Win32 window in win32/) defines it in its own folder; the
// program links the one the build chose.
Display& programdisplay();

// The display in use. Until one is set, the memory display.
Display& display();
void setdisplay(Display* d);

// True between a successful open() and close(), as the console sees it.
bool displayopen();
bool opendisplay(const char* title);
void closedisplay();

// Shows the framebuffer if it changed since it was last shown.
void presentifchanged();

}  // namespace platform
