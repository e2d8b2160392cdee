// The Windows program's own window, under Wine in a private X server: what reaches it from
// outside the program's loop.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <gtest/gtest.h>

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

std::wstring titleof(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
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
  ASSERT_TRUE(d.open("linesim"));
  const HWND window = FindWindowW(L"linesim", nullptr);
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

std::filesystem::path known(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::filesystem::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = path;
  CoTaskMemFree(path);
  return folder;
}

// Started in the folders all users share, as an install for all users starts it, pictures
// go to the user's own Pictures; anywhere else, to the current folder.
TEST_F(InAFolder, PicturesGoToTheUsersOwnFolderFromASharedOne) {
  const std::filesystem::path own = known(FOLDERID_Pictures);
  ASSERT_FALSE(own.empty());
  struct Row {
    std::string name;
    std::filesystem::path start;
    std::filesystem::path folder;
  };
  const std::vector<Row> rows = {
      {"a folder of the user's", dir_, "."},
      {"the shared documents", known(FOLDERID_PublicDocuments), own},
      {"the shared pictures", known(FOLDERID_PublicPictures), own},
      {"the shared profile itself", known(FOLDERID_Public), own},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_FALSE(row.start.empty());
    std::filesystem::create_directories(row.start);
    std::filesystem::current_path(row.start);
    EXPECT_EQ(platform::picturefolder(), row.folder);
  }
  // The same folder named in other letters is still the shared one.
  std::wstring upper = known(FOLDERID_PublicDocuments).wstring();
  CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
  std::filesystem::current_path(upper);
  EXPECT_EQ(platform::picturefolder(), own);
}

}  // namespace
