// The names pictures of the screen get: the first free one, and what a failed write leaves.
#include "platform/picturename.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::PictureWrite;

TEST(PictureName, CountsWithAtLeastThreeDigits) {
  const struct {
    int n;
    const char* name;
  } cases[] = {
      {1, "linesim-001.png"},   {9, "linesim-009.png"},     {10, "linesim-010.png"},
      {42, "linesim-042.png"},  {999, "linesim-999.png"},   {1000, "linesim-1000.png"},
      {99999, "linesim-99999.png"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::picturename("pictures", c.n), fs::path("pictures") / c.name) << c.n;
}

// A folder of named files, and the names each save tried in turn.
struct Folder {
  std::set<fs::path> files;
  std::vector<fs::path> tried;
  fs::path failat;  // the name whose write fails, if any

  platform::SavedPicture save() {
    return platform::savenewpicture("shots", [this](const fs::path& path, std::string& why) {
      tried.push_back(path);
      if (files.count(path) != 0) return PictureWrite::taken;
      if (path == failat) {
        why = "no space left";
        return PictureWrite::failed;
      }
      files.insert(path);
      return PictureWrite::written;
    });
  }
};

fs::path shot(int n) { return platform::picturename("shots", n); }

TEST(PictureName, EachSaveTakesTheFirstNameNoFileHas) {
  const struct {
    const char* what;
    std::vector<int> existing;
    int saves;
    std::vector<int> want;
  } cases[] = {
      {"an empty folder", {}, 3, {1, 2, 3}},
      {"gaps are filled first", {1, 3}, 3, {2, 4, 5}},
      {"a run of taken names", {1, 2, 3, 4}, 2, {5, 6}},
      {"only a late name taken", {2}, 3, {1, 3, 4}},
  };
  for (const auto& c : cases) {
    Folder folder;
    for (int n : c.existing) folder.files.insert(shot(n));
    std::vector<fs::path> got, want;
    for (int i = 0; i < c.saves; ++i) {
      const platform::SavedPicture p = folder.save();
      EXPECT_TRUE(p.ok) << c.what << ": " << p.error;
      EXPECT_TRUE(p.error.empty()) << c.what;
      got.push_back(p.path);
    }
    for (int n : c.want) want.push_back(shot(n));
    EXPECT_EQ(got, want) << c.what;
  }
}

TEST(PictureName, AFailedWriteStopsAtItsNameAndSaysWhich) {
  Folder folder;
  folder.files = {shot(1)};
  folder.failat = shot(2);
  const platform::SavedPicture p = folder.save();
  EXPECT_FALSE(p.ok);
  EXPECT_TRUE(p.path.empty());
  EXPECT_EQ(p.error, shot(2).string() + ": no space left");
  // No later name is tried: the next file would fail the same way, or hide the fault.
  EXPECT_EQ(folder.tried, (std::vector<fs::path>{shot(1), shot(2)}));
  EXPECT_EQ(folder.files, (std::set<fs::path>{shot(1)}));
}

TEST(PictureName, AFullFolderIsReportedAfterTheLastName) {
  int tries = 0;
  fs::path last;
  const platform::SavedPicture p =
      platform::savenewpicture("shots", [&](const fs::path& path, std::string&) {
        ++tries;
        last = path;
        return PictureWrite::taken;
      });
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(tries, 99999);
  EXPECT_EQ(last, shot(99999));
  EXPECT_EQ(p.error, (fs::path("shots") / "linesim-*.png").string() + ": all names are taken");
}

}  // namespace

namespace {

TEST(PictureTitle, NamesWhatWasSavedOrWhyNothingWas) {
  struct Case {
    const char* name;
    platform::SavedPicture saved;
    std::string title;
  };
  // A user's folder with Cyrillic in its name, as on many Russian systems.
  const fs::path pictures(u8"/home/я/Pictures");
  const std::string separator(1, static_cast<char>(fs::path::preferred_separator));
  const std::vector<Case> cases = {
      {"in the current directory", {true, fs::path(".") / "linesim-003.png", ""},
       "linesim — saved linesim-003.png"},
      {"a bare name", {true, "linesim-010.png", ""}, "linesim — saved linesim-010.png"},
      {"elsewhere: the whole path, in UTF-8", {true, pictures / "linesim-001.png", ""},
       "linesim — saved /home/я/Pictures" + separator + "linesim-001.png"},
      {"nothing written", {false, {}, "./linesim-001.png: Permission denied"},
       "linesim — the picture was not saved: ./linesim-001.png: Permission denied"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::picturetitle(c.saved), c.title) << c.name;
    // As the windows tell it: the same title, and the reason on the standard error too.
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::reportpicture(c.saved), c.title) << c.name;
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(told, c.saved.ok ? "" : "linesim: the screen picture was not saved: " + c.saved.error + "\n")
        << c.name;
  }
}

}  // namespace
