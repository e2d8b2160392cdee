// linesim.com's reading of the line cmd gives it: where its own name ends and the program's
// arguments begin, whatever spaces and quotes the name was typed with.
#include "platform/win32/commandline_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(ArgumentsAfter, TheShortestRunOfWordsThatNamesTheLauncher) {
  // The launcher is C:\My Tools\linesim(.com), and nothing else.
  const auto namesself = [](const std::wstring& name) {
    return name == L"C:\\My Tools\\linesim" || name == L"C:\\My Tools\\linesim.com" ||
           name == L"My Tools\\linesim";
  };
  struct Row {
    std::wstring line, arguments;
  };
  const std::vector<Row> rows = {
      {L"C:\\My Tools\\linesim 16", L" 16"},
      {L"C:\\My Tools\\linesim.com  16   x", L"  16   x"},
      {L"C:\\My Tools\\linesim", L""},
      {L"\"C:\\My Tools\\linesim\" 16", L" 16"},
      {L"\"C:\\My Tools\"\\linesim 16", L" 16"},
      {L"My Tools\\linesim\t16", L"\t16"},
      // The rest as it is: quotes, backslashes, and a word that names the launcher again.
      {L"C:\\My Tools\\linesim \"a b\" c\\\"d C:\\My Tools\\linesim",
       L" \"a b\" c\\\"d C:\\My Tools\\linesim"},
      // Found another way (on PATH): the first word by the usual rule.
      {L"linesim 16", L" 16"},
      {L"\"linesim\" 16", L" 16"},
      {L"linesim \"C:\\My Tools\\linesim\" 16", L" \"C:\\My Tools\\linesim\" 16"},
      {L"\"C:\\Other Tools\\linesim\" 16 x", L" 16 x"},
      {L"", L""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(platform::argumentsafter(row.line, namesself), row.arguments)
        << std::filesystem::path(row.line).string();
  }
}

// Against the files themselves: the launcher named with or without its extension, in other
// letters, from the current folder; a file beside it of a name that begins the same is not it.
TEST(ArgumentsAfter, NamesTheLauncherByItsFile) {
  const std::filesystem::path home = std::filesystem::current_path();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("linesim cmd " + std::to_string(GetCurrentProcessId()));
  std::filesystem::create_directories(dir / "My Tools");
  const std::filesystem::path self = dir / "My Tools" / "linesim.com";
  std::ofstream(self) << "launcher";
  std::ofstream(dir / "My Tools" / "lines.com") << "another";
  std::filesystem::current_path(dir);
  const std::wstring at = dir.wstring();
  struct Row {
    std::wstring line, arguments;
  };
  const std::vector<Row> rows = {
      {at + L"\\My Tools\\linesim 16", L" 16"},
      {at + L"\\MY TOOLS\\LINESIM.COM 16 x", L" 16 x"},
      {L"My Tools\\linesim VGA", L" VGA"},
      {L"My Tools\\lines im 16", L" Tools\\lines im 16"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(platform::argumentsafter(row.line, self.wstring()), row.arguments)
        << std::filesystem::path(row.line).string();
  }
  std::filesystem::current_path(home);
  std::filesystem::remove_all(dir);
}

}  // namespace
