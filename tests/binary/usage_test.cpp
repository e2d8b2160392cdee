// The real program, run as a user would: arguments in, standard output and status out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Outcome {
  std::string out;
  int status;
  std::string err;
};

// Runs linesim with these arguments, standard input closed and no display; the variables in
// setenv ("NAME=value") are added to the environment, LINESIM_SEED and the locale's variables
// taken out first (so that the program's lines are in English unless a test sets them).
Outcome runlinesim(const std::vector<std::string>& args,
                   const std::vector<std::string>& setenv = {}) {
  std::vector<char*> argv;
  std::string program = LINESIM_PROGRAM;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> env;
  const char* const dropped[] = {"DISPLAY=", "WAYLAND_", "LINESIM_SEED=", "LANG=",
                                 "LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LC_CTYPE="};
  for (char** e = environ; *e != nullptr; ++e)
    if (std::none_of(std::begin(dropped), std::end(dropped),
                     [&](const char* d) { return std::string(*e).rfind(d, 0) == 0; }))
      env.emplace_back(*e);
  env.insert(env.end(), setenv.begin(), setenv.end());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  // Standard error goes to a file, so that neither pipe can fill while the other is read.
  int pipefd[2];
  EXPECT_EQ(pipe(pipefd), 0);
  FILE* errfile = std::tmpfile();
  EXPECT_NE(errfile, nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fileno(errfile), 2);
  posix_spawn_file_actions_addclose(&actions, pipefd[0]);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(pipefd[1]);
  Outcome o{"", -1, ""};
  char buf[4096];
  for (ssize_t n; (n = read(pipefd[0], buf, sizeof buf)) > 0;) o.out.append(buf, n);
  close(pipefd[0]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  o.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  std::rewind(errfile);
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, errfile)) > 0;) o.err.append(buf, n);
  std::fclose(errfile);
  return o;
}

TEST(Program, OtherFirstArgumentsPrintTheUsageInUtf8AndExitZero) {
  const std::string usage =
      "\nПpи запуске пpогpаммы допустим следующий паpаметp:\n"
      "   16 или /16 или -16  - для pаботы в pежиме VGA 16 цветов;\n";
  const std::vector<std::vector<std::string>> cases = {
      {"VGA"}, {""}, {"16x"}, {"--16"}, {"x16"}, {"/16x", "16"}, {"256"},
  };
  for (const auto& args : cases) {
    Outcome o = runlinesim(args);
    EXPECT_EQ(o.out, usage) << '"' << args[0] << '"';
    EXPECT_EQ(o.status, 0) << '"' << args[0] << '"';
  }
}

TEST(Program, ValidArgumentsGoOnToStartGraphics) {
  // Without a display, graphics fail to start: proof that no usage text came first.
  for (std::vector<std::string> args :
       {std::vector<std::string>{}, {"16"}, {"/16"}, {"-16"}, {"/16", "more", "args"}}) {
    Outcome o = runlinesim(args);
    EXPECT_EQ(o.status, 254) << args.size();
    EXPECT_EQ(o.out.find("Пpи запуске"), std::string::npos);
    EXPECT_NE(o.out.find("Graphics hardware not detected"), std::string::npos) << o.out;
  }
}

TEST(Program, ABadSeedIsOneLineOnStandardErrorAndStatus2) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""}, {"65536", "65536"}, {"-1", "-1"}, {" 7", " 7"}, {"7\n", "7\\x0A"},
      {"0x10", "0x10"},
  };
  for (const auto& [value, shown] : cases) {
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"16"}}) {
      Outcome o = runlinesim(args, {"LINESIM_SEED=" + value});
      EXPECT_EQ(o.status, 2) << '"' << value << '"';
      EXPECT_EQ(o.err, "linesim: LINESIM_SEED=\"" + shown +
                           "\" is not a seed: give a whole number from 0 to 65535\n");
      EXPECT_EQ(o.out, "") << "no graphics error: graphics were never tried";
    }
  }
}

// The line is ours, in the user's language as the locale says it; the usage text is the
// program's own and stays as it is in every one.
TEST(Program, ABadSeedsLineIsInTheLocalesLanguage) {
  const std::string russian =
      "linesim: LINESIM_SEED=\"-1\" не годится как зерно: нужно целое число от 0 до 65535\n";
  const std::string english =
      "linesim: LINESIM_SEED=\"-1\" is not a seed: give a whole number from 0 to 65535\n";
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"LANG=ru_RU.UTF-8"}, russian},
      {{"LANG=en_US.UTF-8"}, english},
      {{}, english},
      {{"LANG=de_DE.UTF-8"}, english},
      {{"LANG=en_US.UTF-8", "LC_MESSAGES=ru_RU.UTF-8"}, russian},
      {{"LANG=en_US.UTF-8", "LANGUAGE=ru:en"}, russian},
      {{"LANG=ru_RU.UTF-8", "LC_ALL=C"}, english},
      {{"LANG=ru_RU.KOI8-R"}, english},
  };
  for (const auto& [locale, line] : cases) {
    std::vector<std::string> env = locale;
    env.push_back("LINESIM_SEED=-1");
    Outcome o = runlinesim({}, env);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, line) << (locale.empty() ? "" : locale.back());
  }
  Outcome usage = runlinesim({"VGA"}, {"LANG=en_US.UTF-8"});
  EXPECT_EQ(usage.out.rfind("\nПpи запуске", 0), 0u) << usage.out;
}

TEST(Program, TheUsageTextComesBeforeTheSeedIsLookedAt) {
  Outcome o = runlinesim({"VGA"}, {"LINESIM_SEED=oops"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out.rfind("\nПpи запуске", 0), 0u) << o.out;
  EXPECT_EQ(o.err, "");
}

TEST(Program, AGoodSeedGoesOnToStartGraphics) {
  for (const char* value : {"0", "4242", "65535", "007"}) {
    Outcome o = runlinesim({}, {std::string("LINESIM_SEED=") + value});
    EXPECT_EQ(o.status, 254) << value;
    EXPECT_NE(o.out.find("Graphics hardware not detected"), std::string::npos) << o.out;
    EXPECT_EQ(o.err.find("LINESIM_SEED"), std::string::npos) << o.err;
  }
}

}  // namespace
