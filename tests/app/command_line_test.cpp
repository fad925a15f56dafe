// The executable's answer to a bad command line: exit status 2 and one message naming the
// flag, before any window opens or any frame runs. Also the stops a run must make on its own.
#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int status = -1;
  std::string output;
};

Outcome RunGame(const std::string& args) {
  const fs::path prefs = fs::temp_directory_path() / ("vorlintz-cli-" + std::to_string(::getpid()));
  const std::string prefsFlag =
      args.find("--prefs") == std::string::npos ? "--prefs '" + prefs.string() + "' " : std::string();
  const std::string cmd =
      std::string("timeout 60 '") + VORLINTZ_EXE + "' --headless " + prefsFlag + args + " 2>&1";
  Outcome o;
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (!pipe) return o;
  std::array<char, 512> buf{};
  while (std::fgets(buf.data(), buf.size(), pipe)) o.output += buf.data();
  const int raw = ::pclose(pipe);
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  fs::remove_all(prefs);
  return o;
}

struct BadFlag {
  const char* name;
  std::string args;
  const char* message;  // part of the one message
};

class BadCommandLineTest : public ::testing::TestWithParam<BadFlag> {};

TEST_P(BadCommandLineTest, ExitsTwoNamingTheFlag) {
  const Outcome o = RunGame(GetParam().args);
  EXPECT_EQ(o.status, 2) << o.output;
  EXPECT_NE(o.output.find(GetParam().message), std::string::npos) << o.output.substr(0, 2000);
  EXPECT_LT(o.output.size(), 2000u) << "a bad value is quoted cut short";
}

const std::string kLongName(100000, 'n');

INSTANTIATE_TEST_SUITE_P(
    Table, BadCommandLineTest,
    ::testing::Values(
        BadFlag{"FixedDtNaN", "--fixed-dt nan --frames 2", "--fixed-dt"},
        BadFlag{"FixedDtInf", "--fixed-dt inf --frames 2", "--fixed-dt"},
        BadFlag{"FixedDtMinusNaN", "--fixed-dt -nan --frames 2", "--fixed-dt"},
        BadFlag{"FramesPastInt64", "--frames 99999999999999999999", "--frames"},
        BadFlag{"FramesNaN", "--frames nan", "--frames"},
        BadFlag{"LevelsTooLarge", "--levels 99999999999 --frames 2", "--levels"},
        BadFlag{"WindowPastInt", "--frames 2 --window 4294967836x960", "--window"},
        BadFlag{"WindowTrailing", "--frames 2 --window 540x960x", "--window"},
        BadFlag{"WindowEmpty", "--frames 2 --window ''", "--window"},
        BadFlag{"WindowLong", "--frames 2 --window " + kLongName, "(100000 characters)"},
        BadFlag{"PrefsEmpty", "--frames 2 --prefs ''", "--prefs: expected the folder"},
        BadFlag{"SceneUnknown", "--frames 2 --scene Nowhere", "there is no scene named 'Nowhere'"},
        BadFlag{"SceneListsScenes", "--frames 2 --scene Nowhere", "the scenes are Home, Ingame"},
        BadFlag{"SceneLong", "--frames 2 --scene " + kLongName, "(100000 characters)"},
        BadFlag{"TraceOnFullDevice", "--frames 30 --trace /dev/full", "trace file could not be written"}),
    [](const ::testing::TestParamInfo<BadFlag>& p) { return std::string(p.param.name); });

TEST(CommandLineTest, AKnownSceneAndAGoodStepStillRun) {
  const Outcome o = RunGame("--frames 3 --fixed-dt 0.02 --scene Ingame --window 540x960");
  EXPECT_EQ(o.status, 0) << o.output;
}

// Free memory goes back to the system once per scene, after its first frame: not never (the
// next scene would grow on the last one's leftovers) and not every frame (a trim walks the
// whole heap).
TEST(CommandLineTest, EachSceneGivesFreeMemoryBackOnceAfterItsFirstFrame) {
  const Outcome o = RunGame("--seed 1 --autoplay --levels 1 --log-level debug");
  ASSERT_EQ(o.status, 0) << o.output.substr(0, 2000);
  std::vector<std::string> scenes;
  std::istringstream lines(o.output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t name = line.find("scene '");
    if (name == std::string::npos || line.find("of free memory went back to the system") == std::string::npos)
      continue;
    const std::size_t from = name + 7;
    scenes.push_back(line.substr(from, line.find('\'', from) - from));
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"Home", "Loading", "Ingame"})) << o.output.substr(0, 4000);
}

}  // namespace
