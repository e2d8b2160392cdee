// The display of the program in a web page: the 640 x 480 screen on the page's canvas, the
// browser's keyboard as the program's key codes, and waits that give the browser back its
// thread until a key or the time comes (Asyncify), so that a page left alone costs nothing.
//
// The page (web/page.js) hands the module an object `linesimpage` with open(title),
// show(rgba, boxes) (the whole screen, and the boxes of it that are new), close(), nextkey()
// and wait(ms), and optionally experiment(json) for its table of experiments, and puts each
// key press through linesim_webkey; the page keeps full screen and pictures of the screen for
// itself. When the object has describe(text), it is given the screen's text in words each
// time it changes; a click or a tap on the canvas asks
// linesim_pointerkeys for the keys of that place, a tap's reaching further around the boxes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/display.h"

namespace platform {

class WebDisplay : public Display {
 public:
  bool open(const char* title) override;
  void close() override;
  void present() override;
  void pumpevents(int timeout_ms) override;
  std::uint64_t millis() override;
  unsigned pausegrain() override;
  bool pollsleeps() override { return true; }
  void describe(const std::string& utf8) override;
  bool keepsexperiments() override;
  void tablerecord(const std::string& json) override;
  void tablerecordlater(std::function<std::string()> make) override;

 private:
  // Hands the keys the page has queued to the console; true when there were any.
  bool takekeys();
  // Makes the records waiting to be made and hands them to the page, in their order.
  void sendrecords();

  bool open_ = false;
  // The canvas shows the last presented screen whole (not so before the first present).
  bool shownwhole_ = false;
  std::string described_;
  std::vector<std::function<std::string()>> records_;
};

WebDisplay& webdisplay();

}  // namespace platform
