// The Windows program's own window, under Wine in a private X server: what reaches it from
// outside the program's loop.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "platform/picturename.h"
#include "platform/process.h"
#include "platform/win32/picturefolder.h"

namespace {

struct Quit {};

// Opens the program's window, as the program does, and finds it; null if it did not open.
HWND openwindow(platform::Display& d) {
  return d.open("linesim") ? FindWindowW(L"linesim", nullptr) : nullptr;
}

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
    const HWND window = openwindow(d);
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

std::wstring titleof(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

std::filesystem::path known(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::filesystem::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = path;
  CoTaskMemFree(path);
  return folder;
}

// PrintScreen, as Windows gives it: only its release.
void printscreen(HWND window) {
  PostMessageW(window, WM_KEYUP, VK_SNAPSHOT, static_cast<LPARAM>(0xC0000001u));
}

class InAFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() /
           ("linesim-win32-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path home_, dir_;
};

TEST_F(InAFolder, PrintScreenSavesAndTheTitleSaysSoForAWhile) {
  platform::Display& d = platform::programdisplay();
  const HWND window = openwindow(d);
  ASSERT_NE(window, nullptr);
  printscreen(window);
  d.pumpevents(200);
  printscreen(window);
  d.pumpevents(200);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "linesim-001.png"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "linesim-002.png"));
  EXPECT_EQ(titleof(window), L"linesim — saved linesim-002.png");
  // Each picture's message has its full time; then the window's own title, in a wait for a
  // key that does not come.
  d.pumpevents(platform::picturetitle_ms - 1000);
  EXPECT_EQ(titleof(window), L"linesim — saved linesim-002.png");
  d.pumpevents(1500);
  EXPECT_EQ(titleof(window), L"linesim");

  d.close();
}

// Where the current folder takes no file, the picture goes to the user's Pictures and the
// title names it there, whole.
TEST_F(InAFolder, PrintScreenWhereTheFolderCannotBeWrittenSavesInPictures) {
  // Wine's Z:\sys is Linux's sysfs, in which no one makes a file, root included.
  const std::filesystem::path locked = L"Z:\\sys";
  const HANDLE probe = CreateFileW((locked / L"linesim-probe.png").c_str(), GENERIC_WRITE, 0,
                                   nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    DeleteFileW((locked / L"linesim-probe.png").c_str());
    GTEST_SKIP() << "Z:\\sys takes files here";
  }
  ASSERT_TRUE(std::filesystem::is_directory(locked));
  const std::filesystem::path own = known(FOLDERID_Pictures);
  ASSERT_FALSE(own.empty());
  int n = 1;
  while (std::filesystem::exists(platform::picturename(own, n))) ++n;
  const std::filesystem::path expected = platform::picturename(own, n);
  std::filesystem::current_path(locked);

  platform::Display& d = platform::programdisplay();
  const HWND window = openwindow(d);
  ASSERT_NE(window, nullptr);
  printscreen(window);
  d.pumpevents(200);
  const bool saved = std::filesystem::exists(expected);
  std::filesystem::remove(expected);
  EXPECT_TRUE(saved) << expected;
  EXPECT_EQ(titleof(window), L"linesim \u2014 saved " + expected.wstring());
  d.close();
}

// A picture of the window's client area, as shown.
std::vector<COLORREF> pixelsof(HWND window, const std::vector<POINT>& points) {
  std::vector<COLORREF> colours;
  const HDC dc = GetDC(window);
  for (const POINT& p : points) colours.push_back(GetPixel(dc, p.x, p.y));
  ReleaseDC(window, dc);
  return colours;
}

// Alt-Enter, as the window gets it.
void altenter(HWND window) {
  PostMessageW(window, WM_SYSKEYDOWN, VK_RETURN, static_cast<LPARAM>(0x201C0001u));
  PostMessageW(window, WM_SYSKEYUP, VK_RETURN, static_cast<LPARAM>(0xE01C0001u));
}

// In full screen no title shows: a note at the top left corner says what the title says, as
// long as the title does, and leaves the picture as it was.
TEST_F(InAFolder, InFullScreenANoteSaysWhatBecameOfThePicture) {
  platform::Display& d = platform::programdisplay();
  const HWND window = openwindow(d);
  ASSERT_NE(window, nullptr);
  d.present();
  altenter(window);
  d.pumpevents(300);
  RECT client;
  GetClientRect(window, &client);
  ASSERT_EQ(client.right, GetSystemMetrics(SM_CXSCREEN)) << "not in full screen";
  // The note's frame, white, eight pixels in at 96 dpi; the screen itself is all black.
  const HDC screen = GetDC(nullptr);
  const int edge = MulDiv(8, GetDeviceCaps(screen, LOGPIXELSX), 96);
  ReleaseDC(nullptr, screen);
  const std::vector<POINT> corner = {{edge, edge}, {edge + 1, edge}, {edge, edge + 1}};
  const std::vector<COLORREF> black(corner.size(), RGB(0, 0, 0));
  const std::vector<COLORREF> white(corner.size(), RGB(255, 255, 255));
  EXPECT_EQ(pixelsof(window, corner), black);
  printscreen(window);
  d.pumpevents(300);
  EXPECT_EQ(pixelsof(window, corner), white);
  EXPECT_EQ(titleof(window), L"linesim \u2014 saved linesim-001.png");
  d.pumpevents(platform::picturetitle_ms + 500);
  EXPECT_EQ(titleof(window), L"linesim");
  EXPECT_EQ(pixelsof(window, corner), black);
  altenter(window);
  d.pumpevents(200);
  d.close();
}

// Started in the folders all users share, as an install for all users starts it, pictures
// go to the user's own Pictures; anywhere else, to the current folder, and to the user's
// Pictures only where that takes none.
TEST_F(InAFolder, PicturesGoToTheUsersOwnFolderFromASharedOne) {
  using Folders = std::vector<std::filesystem::path>;
  const std::filesystem::path own = known(FOLDERID_Pictures);
  ASSERT_FALSE(own.empty());
  struct Row {
    std::string name;
    std::filesystem::path start;
    Folders folders;
  };
  const std::vector<Row> rows = {
      {"a folder of the user's", dir_, {".", own}},
      {"the user's Pictures itself", own, {"."}},
      {"the shared documents", known(FOLDERID_PublicDocuments), {own}},
      {"the shared pictures", known(FOLDERID_PublicPictures), {own}},
      {"the shared profile itself", known(FOLDERID_Public), {own}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_FALSE(row.start.empty());
    std::filesystem::create_directories(row.start);
    std::filesystem::current_path(row.start);
    EXPECT_EQ(platform::picturefolders(), row.folders);
  }
  // The same folder named in other letters is still the shared one.
  std::wstring upper = known(FOLDERID_PublicDocuments).wstring();
  CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
  std::filesystem::current_path(upper);
  EXPECT_EQ(platform::picturefolders(), Folders{own});
}

// The window opens at the largest whole scale at which it fits the desktop's work area with
// its frame, as the frame measures at the system's DPI: windows/dpi_test.sh runs this at 96
// and 144 dpi, naming the DPI in LINESIM_DPI.
TEST(WindowSize, OpensAtTheLargestScaleWhoseFrameFitsTheDesktop) {
  platform::Display& d = platform::programdisplay();
  const HWND window = openwindow(d);
  ASSERT_NE(window, nullptr);
  RECT client, outer, work;
  GetClientRect(window, &client);
  GetWindowRect(window, &outer);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  d.close();
  const int scale = client.right / 640;
  ASSERT_GE(scale, 1);
  EXPECT_EQ(client.right, 640 * scale);
  EXPECT_EQ(client.bottom, 480 * scale);
  EXPECT_TRUE(outer.left >= work.left && outer.top >= work.top && outer.right <= work.right &&
              outer.bottom <= work.bottom)
      << "the window (" << outer.left << ", " << outer.top << ") to (" << outer.right << ", "
      << outer.bottom << ") lies outside the work area";
  const int framew = (outer.right - outer.left) - client.right;
  const int frameh = (outer.bottom - outer.top) - client.bottom;
  EXPECT_TRUE(640 * (scale + 1) + framew > work.right - work.left ||
              480 * (scale + 1) + frameh > work.bottom - work.top)
      << "scale " << scale + 1 << " fits too: the frame adds " << framew << " x " << frameh;
  if (const char* dpi = std::getenv("LINESIM_DPI")) {
    const HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), std::atoi(dpi));
    ReleaseDC(nullptr, screen);
    std::printf("at %s dpi: scale %d, the frame adds %d x %d\n", dpi, scale, framew, frameh);
  }
}

}  // namespace
