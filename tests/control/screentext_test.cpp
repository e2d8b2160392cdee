// The screens' text in words, as a screen reader is given it: what each screen shows, with the
// model's own numbers for the seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "control/keyboard.h"
#include "model/productionline.h"
#include "model/random.h"
#include "tests/support/inputrun.h"

namespace {

using testsupport::key;

std::string count(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f шт", static_cast<double>(value));
  return text;
}

// The averages of the seed's n-th experiment, straight from the model.
model::Averages experiment(std::uint16_t seed, int n) {
  model::srand(seed);
  for (int i = 0; i < n; ++i) model::runexperiment();
  return model::averages;
}

std::string averagestext(const model::Averages& a) {
  return "станок 1, в очереди: " + count(a.avgload1) + "\n" +
         "станок 2, в очереди: " + count(a.avgload2) + "\n" +
         "станок 3, в очереди: " + count(a.avgload3) + "\n" +
         "станок 4, в очереди: " + count(a.avgload4) + "\n" +
         "собрано изделий: " + count(a.avgassembled) + "\n" +
         "обработано станком 3: " + count(a.avgdone3) + "\n" +
         "обработано станком 4: " + count(a.avgdone4) + "\n" +
         "время моделирования: 100 часов\n";
}

const std::string repeathint = "Нажмите любую клавишу для повторения опыта";
const std::string exithint = "Нажмите <Esc> для завершения работы";
const std::string chartshint = "Нажмите <F1> для показа графиков";
const std::string charts =
    "графики, слева направо: равномерное распределение от 0 до 200; среднее четырёх "
    "равномерных от 0 до 200; экспоненциальное распределение со средним 50";
// As the screens spell them, with the Latin letters of the original.
const std::string title =
    "Курсовая работа по\nИМИТАЦИОННОМУ\nМОДЕЛИРОВАНИЮ СИСТЕМ\nВАРИАНТ N 20\n"
    "Модель производственной линии";
const std::string dialogyes = "Завершить работу?\nвыбрано: Да";
const std::string dialogno = "Завершить работу?\nвыбрано: Нет";

TEST(ScreenText, EachScreenTellsWhatItShowsWithTheModelsNumbers) {
  for (const std::uint16_t seed : {1, 12345, 65535}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const std::string first = averagestext(experiment(seed, 1));
    const std::string second = averagestext(experiment(seed, 2));
    // Title, results, charts (F1), the dialog (Esc) with "Да", "Hет" (Right) and "Да" again
    // (Left), then Esc: the next results, whose numbers the charts' draws have moved; Alt-X.
    const testsupport::InputRun run = testsupport::runwithinputs(
        seed, {key(' '), key(control::keyf1), key(control::keyesc), key(control::keyright),
               key(control::keyleft), key(control::keyesc), key(control::keyaltx)});
    ASSERT_TRUE(run.ended);
    ASSERT_EQ(run.seen.size(), 7u);
    const std::string expected[] = {
        title,
        first + repeathint + "\n" + exithint + "\n" + chartshint,
        second + repeathint + "\n" + exithint + "\n" + charts,
        dialogyes,
        dialogno,
        dialogyes,
    };
    for (std::size_t i = 0; i < std::size(expected); ++i)
      EXPECT_EQ(run.seen[i].text, expected[i]) << "screen " << i;
    const std::string& third = run.seen[6].text;
    EXPECT_EQ(third.rfind("станок 1, в очереди: ", 0), 0u) << third;
    EXPECT_NE(third, run.seen[1].text);
    EXPECT_EQ(third.substr(third.size() - chartshint.size()), chartshint);
    EXPECT_EQ(run.lasttext, "Конец работы!");
    // Each text was given as its screen came, in order, and the closing one last; the charts
    // come right after their experiment's results.
    std::vector<std::string> given;
    for (const std::string& t : run.texts)
      if (given.empty() || given.back() != t) given.push_back(t);
    const std::vector<std::string> order = {
        expected[0], expected[1], second + repeathint + "\n" + exithint + "\n" + chartshint,
        expected[2], expected[3], expected[4], expected[5]};
    ASSERT_EQ(given.size(), order.size() + 3);
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(given[i], order[i]) << "text " << i;
    // Esc closed the dialog: what was under it, then the next results, then the end.
    EXPECT_EQ(given[order.size()], expected[2]);
    EXPECT_EQ(given[order.size() + 1], third);
    EXPECT_EQ(given.back(), "Конец работы!");
  }
}

TEST(ScreenText, TheDialogGivesBackTheTextAndTheBoxesOfWhatWasUnderIt) {
  // Declined by Esc from the charts: the results' text and boxes come back before the loop
  // runs the next experiment; that one then tells its own.
  const testsupport::InputRun run = testsupport::runwithinputs(
      7, {key(' '), key(control::keyf1), key(control::keyesc), key(control::keyesc)});
  EXPECT_FALSE(run.ended);
  // Title, results, the next results and their charts, the dialog, the charts' text again,
  // the next results.
  const std::vector<std::string>& t = run.texts;
  ASSERT_EQ(t.size(), 7u);
  EXPECT_NE(t[3].find(charts), std::string::npos);
  EXPECT_EQ(t[4], dialogyes);
  EXPECT_EQ(t[5], t[3]);
  EXPECT_EQ(t[6].find(charts), std::string::npos);
  ASSERT_EQ(run.seen.size(), 5u);
  EXPECT_EQ(run.seen[2].hotspots.size(), 2u);  // the charts cover the hint of F1
  EXPECT_EQ(run.seen[3].hotspots.size(), 2u);  // the dialog's buttons
  // The boxes after the last experiment: its own three, not the charts' two.
  EXPECT_EQ(run.lasthotspots.size(), 3u);
}

}  // namespace
