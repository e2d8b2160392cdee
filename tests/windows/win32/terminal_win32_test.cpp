// The Windows console reader against a console of the test's own, filled with
// WriteConsoleInput: what kbhit finds and what it leaves for getch.
#include "platform/win32/terminal_win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds console input records by hand, writes them into the input buffer of a newly allocated
// console, and checks that consolekeywaiting tells whether a key press with a character is queued,
// without consuming that press. The small makers produce single records, which times and operator+
// join into a row's sequence. Draining the buffer with pressesleft has to come last, since it
// removes what the earlier looks examine.
INPUT_RECORD focus() {
  INPUT_RECORD r{};
  r.EventType = FOCUS_EVENT;
  r.Event.FocusEvent.bSetFocus = TRUE;
  return r;
}

INPUT_RECORD mouse() {
  INPUT_RECORD r{};
  r.EventType = MOUSE_EVENT;
  r.Event.MouseEvent.dwEventFlags = MOUSE_MOVED;
  return r;
}

// A release carries its character too, so bKeyDown alone tells key(L'q', false) from a press that
// types q.
INPUT_RECORD key(wchar_t c, bool down) {
  INPUT_RECORD r{};
  r.EventType = KEY_EVENT;
  r.Event.KeyEvent.bKeyDown = down;
  r.Event.KeyEvent.wRepeatCount = 1;
  r.Event.KeyEvent.uChar.UnicodeChar = c;
  return r;
}

// A press of Shift alone types nothing.
INPUT_RECORD shift() {
  INPUT_RECORD r = key(0, true);
  r.Event.KeyEvent.wVirtualKeyCode = VK_SHIFT;
  return r;
}

std::vector<INPUT_RECORD> times(int n, INPUT_RECORD r) {
  return std::vector<INPUT_RECORD>(static_cast<std::size_t>(n), r);
}

std::vector<INPUT_RECORD> operator+(std::vector<INPUT_RECORD> a, const std::vector<INPUT_RECORD>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ConsoleInput : public ::testing::Test {
 protected:
  void SetUp() override {
    // A process can have only one console at a time, so AllocConsole fails until the inherited one
    // is let go.
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    // CONIN$ names the console's input even where standard input is redirected. Write access is
    // needed to put records in and to flush them.
    in_ = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(in_, INVALID_HANDLE_VALUE);
  }
  void TearDown() override {
    // TearDown runs even when an assertion in SetUp failed, so the handle may never have been
    // opened.
    if (in_ != INVALID_HANDLE_VALUE) CloseHandle(in_);
    FreeConsole();
  }
  HANDLE in_ = INVALID_HANDLE_VALUE;
};

// The characters of the key presses left in the console, in order.
std::wstring pressesleft(HANDLE in) {
  std::wstring typed;
  DWORD n = 0;
  // ReadConsoleInputW waits when the buffer is empty, so the count is asked before each read.
  while (GetNumberOfConsoleInputEvents(in, &n) && n > 0) {
    INPUT_RECORD r;
    DWORD got = 0;
    if (!ReadConsoleInputW(in, &r, 1, &got) || got != 1) break;
    if (r.EventType == KEY_EVENT && r.Event.KeyEvent.bKeyDown && r.Event.KeyEvent.uChar.UnicodeChar)
      typed += r.Event.KeyEvent.uChar.UnicodeChar;
  }
  return typed;
}

TEST_F(ConsoleInput, AKeyBehindAnyNumberOfOtherRecordsIsFoundAndKept) {
  struct Row {
    std::string name;
    std::vector<INPUT_RECORD> records;
    bool waiting;
    std::wstring left;  // the key presses getch still finds
  };
  // With its key, the row of 15 moves makes 16 records and the row of 16 makes 17. In the two-key
  // row the mouse move between e and f is passed over, leaving "ef".
  const std::vector<Row> rows = {
      {"nothing", {}, false, L""},
      {"a key alone", {key(L'a', true)}, true, L"a"},
      {"a key after a release", {key(L'q', false), key(L'a', true)}, true, L"a"},
      {"a key after 15 mouse moves", times(15, mouse()) + std::vector{key(L'b', true)}, true, L"b"},
      {"a key after 16 mouse moves", times(16, mouse()) + std::vector{key(L'c', true)}, true, L"c"},
      {"a key after 40 focus events", times(40, focus()) + std::vector{key(L'd', true)}, true, L"d"},
      {"two keys after 20 releases and Shift",
       times(20, key(L'x', false)) + std::vector{shift(), key(L'e', true), mouse(), key(L'f', true)},
       true, L"ef"},
      {"40 records and no key", times(20, mouse()) + times(20, focus()), false, L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(FlushConsoleInputBuffer(in_));
    DWORD written = 0;
    // An empty row writes nothing; written stays 0 and still equals the row's size below.
    if (!row.records.empty()) {
      ASSERT_TRUE(WriteConsoleInputW(in_, row.records.data(), static_cast<DWORD>(row.records.size()),
                                     &written));
    }
    ASSERT_EQ(written, row.records.size());
    EXPECT_EQ(platform::consolekeywaiting(in_), row.waiting);
    // What stood in front of the first key is gone, so the next look finds the same.
    EXPECT_EQ(platform::consolekeywaiting(in_), row.waiting);
    if (!row.waiting) {
      // Starts at a value other than 0, so a count that was never filled in cannot pass for an
      // empty buffer.
      DWORD n = 99;
      EXPECT_TRUE(GetNumberOfConsoleInputEvents(in_, &n));
      EXPECT_EQ(n, 0u) << "records that are no key are left to stand before the next";
    }
    EXPECT_EQ(pressesleft(in_), row.left);
  }
}

}  // namespace
