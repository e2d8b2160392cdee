// The screens' text in words, as a screen reader is given it: what each screen shows, with
// the numbers each seed's results screens draw; the screens' own words as they are, what
// frames them in the user's language.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "control/keyboard.h"
#include "messages/messages.h"
#include "tests/support/inputrun.h"

namespace {

using testsupport::key;

// The seven averages as a results screen draws them; the first two experiments' are those
// of linesim-batch --seed N --experiments 2 and of the pictures in tests/golden.
using Drawn = std::array<const char*, 7>;

// Our words around the screens' own, in each language.
struct Words {
  messages::Language language;
  std::array<const char*, 7> names;
  std::string charts;
  std::string selected;
};
const Words russian = {
    messages::Language::ru,
    {"станок 1, в очереди", "станок 2, в очереди", "станок 3, в очереди", "станок 4, в очереди",
     "собрано изделий", "обработано станком 3", "обработано станком 4"},
    "графики, слева направо: равномерное распределение от 0 до 200; среднее четырёх "
    "равномерных от 0 до 200; экспоненциальное распределение со средним 50",
    "выбрано: "};
const Words english = {
    messages::Language::en,
    {"machine 1 queue", "machine 2 queue", "machine 3 queue", "machine 4 queue", "assembled",
     "finished by 3", "finished by 4"},
    "charts, left to right: uniform distribution from 0 to 200; mean of four uniforms from 0 "
    "to 200; exponential distribution with mean 50",
    "selected: "};

// The numbers and "шт" as the screen draws them; the run length in the screen's words.
std::string averagestext(const Words& w, const Drawn& d) {
  std::string text;
  for (std::size_t k = 0; k < d.size(); ++k)
    text += std::string(w.names[k]) + ": " + d[k] + " шт\n";
  return text + "время моделирования: 100 часов\n";
}

const std::string repeathint = "Нажмите любую клавишу для повторения опыта";
const std::string exithint = "Нажмите <Esc> для завершения работы";
const std::string chartshint = "Нажмите <F1> для показа графиков";
// As the screens spell them, with the Latin letters of the original.
const std::string title =
    "Курсовая работа по\nИМИТАЦИОННОМУ\nМОДЕЛИРОВАНИЮ СИСТЕМ\nВАРИАНТ N 20\n"
    "Модель производственной линии";

TEST(ScreenText, EachScreenTellsWhatItShowsWithTheNumbersItDraws) {
  struct Seed {
    std::uint16_t seed;
    Drawn first, second;
    Drawn third;  // after the charts, whose draws moved the sequence
  };
  const Seed seeds[] = {
      {1,
       {"3.3", "5.9", "0.7", "91.7", "49.2", "94.6", "99.2"},
       {"2.9", "5.4", "0.8", "92.1", "49.3", "94.8", "99.3"},
       {"2.6", "4.8", "0.8", "91.5", "49.3", "94.5", "99.3"}},
      {12345,
       {"4.0", "7.5", "0.8", "91.7", "49.2", "94.6", "99.2"},
       {"2.8", "5.0", "0.8", "90.7", "49.3", "94.1", "99.3"},
       {"3.2", "6.0", "0.8", "92.1", "49.3", "94.8", "99.3"}},
      {65535,
       {"3.0", "5.5", "0.7", "92.7", "49.2", "95.1", "99.2"},
       {"3.0", "5.5", "0.8", "93.0", "49.3", "95.3", "99.3"},
       {"2.3", "4.0", "0.7", "89.3", "49.2", "93.4", "99.2"}},
  };
  for (const Words& w : {russian, english}) {
    for (const Seed& s : seeds) {
      SCOPED_TRACE(testing::Message() << "seed " << s.seed << ", "
                                      << messages::languagetags[static_cast<std::size_t>(w.language)]);
      const std::string hints = repeathint + "\n" + exithint + "\n";
      const std::string first = averagestext(w, s.first) + hints + chartshint;
      const std::string second = averagestext(w, s.second) + hints + w.charts;
      const std::string third = averagestext(w, s.third) + hints + chartshint;
      const std::string dialogyes = "Завершить работу?\n" + w.selected + "Да";
      const std::string dialogno = "Завершить работу?\n" + w.selected + "Нет";
      // Title, results, charts (F1), the dialog (Esc) with "Да", "Hет" (Right) and "Да" again
      // (Left), then Esc: the next results; Alt-X.
      const testsupport::InputRun run = testsupport::runwithinputs(
          s.seed, {key(' '), key(control::keyf1), key(control::keyesc), key(control::keyright),
                   key(control::keyleft), key(control::keyesc), key(control::keyaltx)},
          w.language);
      ASSERT_TRUE(run.ended);
      const std::vector<std::string> expected = {title,     first,    second, dialogyes,
                                                 dialogno,  dialogyes, third};
      ASSERT_EQ(run.seen.size(), expected.size());
      for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(run.seen[i].text, expected[i]) << "screen " << i;
      EXPECT_EQ(run.lasttext, "Конец работы!");
      // Each text was given as its screen came, in order: the charts' right after their
      // experiment's results; once Esc closed the dialog, what was under it, then the next
      // results, then the end.
      std::vector<std::string> given;
      for (const std::string& t : run.texts)
        if (given.empty() || given.back() != t) given.push_back(t);
      const std::vector<std::string> order = {
          title,     first,    averagestext(w, s.second) + hints + chartshint,
          second,    dialogyes, dialogno, dialogyes, second, third, "Конец работы!"};
      EXPECT_EQ(given, order);
    }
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
  EXPECT_NE(t[3].find(english.charts), std::string::npos);
  EXPECT_EQ(t[4], "Завершить работу?\nselected: Да");
  EXPECT_EQ(t[5], t[3]);
  EXPECT_EQ(t[6].find(english.charts), std::string::npos);
  ASSERT_EQ(run.seen.size(), 5u);
  EXPECT_EQ(run.seen[2].hotspots.size(), 2u);  // the charts cover the hint of F1
  EXPECT_EQ(run.seen[3].hotspots.size(), 2u);  // the dialog's buttons
  // The boxes after the last experiment: its own three, not the charts' two.
  EXPECT_EQ(run.lasthotspots.size(), 3u);
}

}  // namespace
