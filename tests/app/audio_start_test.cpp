// The window run starts the sound hardware beside the window's own start: the game still
// reaches Home, and its music reaches the mixer (SDL's dummy driver stands in for a sound
// card). Skipped without a display.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

TEST(AudioStart, TheGameReachesHomeAndItsMusicPlaysThroughTheMixer) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const fs::path dir = fs::temp_directory_path() / ("vorlintz-audio-start-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string cmd = std::string("SDL_AUDIODRIVER=dummy '") + VORLINTZ_EXE +
                          "' --seed 4 --services none --ads none --prefs '" + dir.string() +
                          "' --frames 40 --trace '" + (dir / "trace.jsonl").string() +
                          "' --log-level debug 2>'" + (dir / "log.txt").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  const std::string log = testing_support::ReadFile(dir / "log.txt");
  const std::string trace = testing_support::ReadFile(dir / "trace.jsonl");
  if (log.find("no sound device") != std::string::npos)
    GTEST_SKIP() << "SDL's dummy audio driver did not open";
  EXPECT_NE(log.find("stereo on 'dummy'"), std::string::npos) << log;
  // Asked for before the mixer was up or after: either way it reaches it.
  EXPECT_NE(log.find("music.ogg' plays"), std::string::npos) << log;
  EXPECT_NE(trace.find(R"("ev":"scene","name":"Home")"), std::string::npos) << trace;
  EXPECT_NE(trace.find(R"("ev":"sound","clip":"music")"), std::string::npos) << trace;
  EXPECT_NE(trace.find(R"("ev":"screen","show":"Home")"), std::string::npos) << trace;
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
