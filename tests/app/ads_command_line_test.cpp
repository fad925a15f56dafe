// The executable's answer to a broken advertising setting or mode: exit status 2 and one
// message that names what to fix, before any window opens.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The status stays -1 when the shell cannot be started or the run dies by a signal, which no real
// exit status (0 to 255) can equal.
struct Outcome {
  int status = -1;
  std::string output;
};

Outcome RunGame(const std::string& args) {
  // The pipe carries standard output only, so 2>&1 brings the error messages into it. `args`
  // reaches the shell as it is, so callers quote their own paths.
  const std::string cmd = std::string("'") + VORLINTZ_EXE + "' --headless --frames 2 " + args + " 2>&1";
  Outcome o;
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (!pipe) return o;
  std::array<char, 512> buf{};
  while (std::fgets(buf.data(), buf.size(), pipe)) o.output += buf.data();
  // pclose gives a wait status, not the exit status: on Linux an exit of 2 arrives as 512 and must
  // be unpacked.
  const int raw = ::pclose(pipe);
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return o;
}

class AdsCommandLineTest : public ::testing::Test {
 protected:
  // The process id keeps test processes running side by side apart; tests within one process share
  // the path, one after another.
  AdsCommandLineTest() : dir_(fs::temp_directory_path() / ("vorlintz-ads-" + std::to_string(::getpid()))) {
    fs::create_directories(dir_ / "data");
    for (const char* f : {"levels.json", "tuning.json", "settings.json"})
      fs::copy_file(Shipped() / f, dir_ / "data" / f, fs::copy_options::overwrite_existing);
  }
  ~AdsCommandLineTest() override { fs::remove_all(dir_); }
  static fs::path Shipped() { return fs::path(VORLINTZ_EXE).parent_path() / "assets" / "data"; }
  // The shipped settings with one piece of text replaced.
  void WriteSettingsWith(const std::string& from, const std::string& to) {
    // Starts from the shipped file, not the test's copy, so a second call drops the first edit:
    // the `testMode` case runs with the mode back at "house".
    std::ifstream in(Shipped() / "settings.json");
    // The extra parentheses stop this from being read as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game starts.
    std::ofstream(dir_ / "data" / "settings.json") << text;
  }
  std::string Flags() const {
    return "--data '" + (dir_ / "data").string() + "' --prefs '" + (dir_ / "prefs").string() + "'";
  }

 private:
  fs::path dir_;
};

TEST_F(AdsCommandLineTest, ABrokenAdsSettingExitsTwoNamingTheFileAndPath) {
  WriteSettingsWith(R"("mode": "house")", R"("mode": "loud")");
  const Outcome o = RunGame(Flags());
  EXPECT_EQ(o.status, 2) << o.output;
  EXPECT_NE(o.output.find("settings.json: ads.mode: unknown mode 'loud'"), std::string::npos) << o.output;
  WriteSettingsWith(R"("testMode": false)", R"("testMode": 1)");
  const Outcome t = RunGame(Flags());
  EXPECT_EQ(t.status, 2) << t.output;
  EXPECT_NE(t.output.find("ads.testMode"), std::string::npos) << t.output;
}

TEST_F(AdsCommandLineTest, AnUnknownModeOnTheCommandLineExitsTwoAndAKnownOneRuns) {
  // The settings are the unedited copy here, leaving the flag as the only bad value.
  const Outcome bad = RunGame(Flags() + " --ads loud");
  EXPECT_EQ(bad.status, 2) << bad.output;
  EXPECT_NE(bad.output.find("--ads"), std::string::npos) << bad.output;
  for (const char* mode : {"house", "none", "fail", "skip", "finish", "instant"}) {
    const Outcome good = RunGame(Flags() + " --ads " + mode);
    EXPECT_EQ(good.status, 0) << mode << ": " << good.output;
  }
}

}  // namespace
