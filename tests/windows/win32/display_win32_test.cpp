// The Windows program's own window, under Wine in a private X server: what reaches it from
// outside the program's loop.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "platform/process.h"

namespace {

struct Quit {};

// As the program's own, the handler does not return: the quit leaves the wait at once.
[[noreturn]] void leave() {
  throw Quit{};
}

// A close asked for in each way Windows delivers it ends the program from within the same
// wait: a message sent from another thread is handled inside a look at the queue that finds
// nothing posted, and the wait after it would have no end in the program's key loop.
TEST(Win32Display, ACloseEndsTheWaitItCameIn) {
  struct Way {
    std::string name;
    bool sent;  // SendMessage from another thread, else PostMessage
  };
  const std::vector<Way> ways = {{"sent from another thread", true}, {"posted", false}};
  platform::Display& d = platform::programdisplay();
  platform::setquithandler(leave);
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_TRUE(d.open("linesim"));
    const HWND window = FindWindowW(L"linesim", nullptr);
    ASSERT_NE(window, nullptr);
    d.present();
    // What the window's opening brings (activation, its first size) is handled first.
    d.pumpevents(500);
    const std::uint64_t start = d.millis();
    std::thread asker([&] {
      Sleep(300);
      if (way.sent)
        SendMessageW(window, WM_CLOSE, 0, 0);
      else
        PostMessageW(window, WM_CLOSE, 0, 0);
    });
    bool quit = false;
    try {
      d.pumpevents(4000);
    } catch (const Quit&) {
      quit = true;
    }
    const std::uint64_t waited = d.millis() - start;
    asker.join();
    EXPECT_TRUE(quit);
    EXPECT_LT(waited, 2500u);
    d.close();
  }
  platform::setquithandler(nullptr);
}

}  // namespace
