// The fresh process state for tests knows every program-wide variable: the writable data of
// this test program's own binary (as nm lists it, with the file of each from its debug
// information) holds none of the program's layers that testsupport::programwide() does not
// name; and a run after another is the run it would be in a new process.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "control/keyboard.h"
#include "tests/support/inputrun.h"
#include "tests/support/programrun.h"

namespace {

struct Variable {
  std::string file;  // relative to the source tree; empty where nm gives none (thread-local)
  std::string name;
};

// A name with every parameter list as "(...)", as the table writes them.
std::string withoutparameters(const std::string& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '(' && name.compare(i, 21, "(anonymous namespace)") != 0) {
      int depth = 0;
      std::size_t j = i;
      for (; j < name.size(); ++j) {
        if (name[j] == '(') ++depth;
        if (name[j] == ')' && --depth == 0) break;
      }
      out += "(...)";
      i = j;
    } else {
      out += name[i];
    }
  }
  return out;
}

std::string trimmed(std::string s) {
  const auto first = s.find_first_not_of(" \t");
  const auto last = s.find_last_not_of(" \t");
  return first == std::string::npos ? "" : s.substr(first, last - first + 1);
}

// The variables of the program's namespaces in writable data: nm's System V lines are
// "name|value|class|type|size|line|section<TAB>file:line".
std::vector<Variable> writablevariables() {
  std::vector<Variable> found;
  // This process's own file: in the shell that popen starts, /proc/self is the shell.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  FILE* nm = popen(("nm -C -l --defined-only -f sysv '" + self + "' 2>/dev/null").c_str(), "r");
  if (nm == nullptr) return found;
  const std::set<std::string> writable = {".data", ".bss", ".tdata", ".tbss", ".data.rel",
                                          ".data.rel.local"};
  const char* const layers[] = {"messages::", "model::", "report::", "gfx::", "screens::", "control::", "platform::"};
  char buffer[8192];
  while (std::fgets(buffer, sizeof buffer, nm) != nullptr) {
    std::string line = buffer;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    std::vector<std::string> fields;
    for (std::size_t from = 0;;) {
      const std::size_t bar = line.find('|', from);
      fields.push_back(line.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
      if (bar == std::string::npos) break;
      from = bar + 1;
    }
    if (fields.size() < 7) continue;
    const std::string name = trimmed(fields[0]);
    std::string section = fields[6], file;
    if (const std::size_t tab = section.find('\t'); tab != std::string::npos) {
      file = section.substr(tab + 1);
      section = section.substr(0, tab);
    }
    if (!writable.count(trimmed(section)) || name.rfind("guard variable for ", 0) == 0) continue;
    bool ours = false;
    for (const char* layer : layers) ours |= name.rfind(layer, 0) == 0;
    if (!ours) continue;
    if (const std::size_t colon = file.rfind(':'); colon != std::string::npos) file.resize(colon);
    const std::string source = LINESIM_SOURCE_DIR "/";
    if (file.rfind(source, 0) == 0) file = file.substr(source.size());
    found.push_back({file, withoutparameters(name)});
  }
  pclose(nm);
  return found;
}

TEST(ProgramWide, EveryVariableOfTheProgramIsPutBackOrKeptOnPurpose) {
  const std::vector<Variable> found = writablevariables();
  // The binary holds the layers' state at all: the model's, the console's, the screens'.
  ASSERT_GT(found.size(), 20u) << "nm gave too little: is it installed, with debug information?";
  std::string unknown;
  for (const Variable& v : found) {
    bool named = false;
    for (const testsupport::ProgramWide& w : testsupport::programwide())
      named |= v.name == w.name && (v.file.empty() || v.file == w.file || *w.file == '\0');
    if (!named) unknown += "\n  " + (v.file.empty() ? std::string("?") : v.file) + ": " + v.name;
  }
  EXPECT_EQ(unknown, "") << "program-wide variables that freshprocess does not know: put each "
                            "back in testsupport::programwide() (tests/support/programrun.cpp), "
                            "or say there why it is kept";
  for (const testsupport::ProgramWide& w : testsupport::programwide())
    EXPECT_TRUE(w.reset != nullptr || (w.kept != nullptr && *w.kept != '\0')) << w.name;
}

// A run, another one that leaves every layer in some other state, and the first again: the
// same frames, texts, pressable places and record, as in a process of its own.
TEST(ProgramWide, ARunAfterAnotherIsTheRunOfANewProcess) {
  using testsupport::key;
  auto run = [](std::uint16_t seed, const std::vector<testsupport::Input>& inputs) {
    return testsupport::runwithinputs(seed, inputs);
  };
  const std::vector<testsupport::Input> keys = {key(' '), key(control::keyf1), key(control::keyesc),
                                                key(control::keyright), key(control::keyenter)};
  const testsupport::InputRun first = run(12345, keys);
  run(7, {key(' '), key(control::keyf1), key(control::keyf1), key(control::keyesc),
          key(control::keyaltx)});
  const testsupport::InputRun again = run(12345, keys);
  ASSERT_EQ(again.seen.size(), first.seen.size());
  for (std::size_t i = 0; i < first.seen.size(); ++i) {
    EXPECT_EQ(again.seen[i].frame, first.seen[i].frame) << "frame " << i;
    EXPECT_EQ(again.seen[i].text, first.seen[i].text) << "frame " << i;
    EXPECT_EQ(again.seen[i].hotspots.size(), first.seen[i].hotspots.size()) << "frame " << i;
  }
  EXPECT_EQ(again.texts, first.texts);
  EXPECT_EQ(again.lasttext, first.lasttext);
}

}  // namespace
