// The screen's text as a screen reader gets it: the look-alike Latin letters of the Russian
// words read as Russian, and nothing else touched.
#include <gtest/gtest.h>

#include <string>

#include "gfx/describe.h"
#include "platform/cp866.h"
#include "platform/display.h"
#include "platform/display_memory.h"

namespace {

TEST(Describe, LatinLookAlikesInsideRussianWordsReadAsRussian) {
  const struct {
    std::string given, read;
  } cases[] = {
      {"Завеpшить pаботу?", "Завершить работу?"},
      {"Hет", "Нет"},
      {"Конец pаботы!", "Конец работы!"},
      {"Пpи запуске пpогpаммы", "При запуске программы"},
      // Words with no Russian letter keep their Latin ones.
      {"ВАРИАНТ N 20", "ВАРИАНТ N 20"},
      {"VGA 16 цветов", "VGA 16 цветов"},
      {"pH, ox", "pH, ox"},
      // Every look-alike, in both cases, and a letter with none (z) left alone.
      {"жABCEHKMOPTXYz", "жАВСЕНКМОРТХУz"},
      {"acepoxy-ж", "acepoxy-ж"},
      {"жacepoxy", "жасерох\xD1\x83"},
      {"станок 1, в очереди: 4.0 шт", "станок 1, в очереди: 4.0 шт"},
      {"", ""},
      // A lead byte at the very end is no letter, and is kept as it is.
      {"p\xD0", "p\xD0"},
  };
  for (const auto& c : cases) EXPECT_EQ(gfx::spoken(c.given), c.read) << c.given;
}

TEST(Describe, TheDisplayAndTheScreenThatComesBackGetTheReadText) {
  platform::MemoryDisplay memory;
  platform::setdisplay(&memory);
  gfx::describe(platform::cp866toutf8("Завеpшить pаботу?"_cp866));
  platform::setdisplay(nullptr);
  ASSERT_FALSE(memory.descriptions().empty());
  EXPECT_EQ(memory.descriptions().back(), "Завершить работу?");
  EXPECT_EQ(gfx::description(), "Завершить работу?");
}

}  // namespace
