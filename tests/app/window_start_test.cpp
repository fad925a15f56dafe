// A window run reads the saved game and the authored data on a worker while SDL's video
// starts. What that worker logs still reaches the log, ahead of the window's own line, and
// bad data still stops the run before any window shows. At the end the process leaves
// without freeing its world piece by piece: its files must still be whole and closed.
// Skipped without a display.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

class WindowStart : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    dir_ = fs::temp_directory_path() / ("vorlintz-window-start-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "prefs");
  }
  void TearDown() override {
    if (!HasFailure() && !dir_.empty()) fs::remove_all(dir_);
  }

  // Runs the windowed game for a few frames; the exit status, and the log in log_.
  int Run(const std::string& flags) {
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy '") + VORLINTZ_EXE + "' --seed 2 --prefs '" +
                            (dir_ / "prefs").string() + "' --frames 3 " + flags + " 2>'" +
                            (dir_ / "log.txt").string() + "'";
    const int raw = std::system(cmd.c_str());
    log_ = testing_support::ReadFile(dir_ / "log.txt");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  fs::path dir_;
  std::string log_;
};

TEST_F(WindowStart, ADamagedSaveIsMovedAsideAndToldBeforeTheWindowOpens) {
  std::ofstream(dir_ / "prefs" / "prefs.db") << "this is not a database, it only sits where one should";
  ASSERT_EQ(Run(""), 0) << log_;
  const auto told = log_.find("was unreadable");
  const auto window = log_.find("[info] window ");
  ASSERT_NE(told, std::string::npos) << log_;
  ASSERT_NE(window, std::string::npos) << log_;
  EXPECT_LT(told, window) << log_;
  // Once: held on the worker and written by the main thread, never both.
  EXPECT_EQ(log_.find("was unreadable", told + 1), std::string::npos) << log_;
  EXPECT_TRUE(fs::exists(dir_ / "prefs" / "prefs.db"));
}

TEST_F(WindowStart, BadAuthoredDataRefusesBeforeAnyWindowShows) {
  const fs::path data = dir_ / "data";
  fs::copy(VORLINTZ_DATA_DIR, data, fs::copy_options::recursive);
  std::ofstream(data / "tuning.json", std::ios::trunc) << "{ \"not\": ";
  EXPECT_EQ(Run("--data '" + data.string() + "'"), 2) << log_;
  EXPECT_NE(log_.find("tuning.json"), std::string::npos) << log_;
  EXPECT_EQ(log_.find("[info] window "), std::string::npos) << log_;
}

TEST_F(WindowStart, ARunThatEndsLeavesItsSaveClosedAndItsTraceWhole) {
  const fs::path trace = dir_ / "trace.jsonl";
  ASSERT_EQ(Run("--trace '" + trace.string() + "'"), 0) << log_;
  // The first start writes the default flags; they are in the file, and no journal or
  // write-ahead log is left behind: both stores were closed, not just abandoned.
  const std::string saved = testing_support::ReadFile(dir_ / "prefs" / "prefs.db");
  EXPECT_NE(saved.find("VIBRATION_KEY"), std::string::npos);
  for (const char* left : {"prefs.db-wal", "prefs.db-shm", "services.db-journal"})
    EXPECT_FALSE(fs::exists(dir_ / "prefs" / left)) << left;
  EXPECT_TRUE(fs::exists(dir_ / "prefs" / "services.db"));
  const std::string events = testing_support::ReadFile(trace);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), '\n') << "the trace ends mid-line";
  EXPECT_NE(events.find(R"("ev":"scene","name":"Home")"), std::string::npos) << events;
}

}  // namespace
