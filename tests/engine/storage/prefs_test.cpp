/*
 * Checks that preference reads and writes go to whichever store is installed, and which folders
 * saves and caches resolve to. The store, the folder override, the log sink and the environment
 * variables all outlive a test, so fixtures or the test body put them back. The folder tests set
 * the variables first and then ask for the path, because the answer depends on them.
 */
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/storage/prefs_store.h"
#include "tests/engine/storage/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Prefs is process-wide: every test leaves the default in-memory store behind.
class PrefsTest : public ::testing::Test {
 protected:
  // This body runs before folder_ is destroyed, so the default store is back before the folder is
  // deleted.
  ~PrefsTest() override { Prefs::Install(nullptr); }
  TempFolder folder_;
};

TEST_F(PrefsTest, AnswersFromMemoryBeforeAnythingIsInstalled) {
  Prefs::Install(nullptr);
  EXPECT_TRUE(Prefs::Store().file().empty());
  EXPECT_EQ(Prefs::GetInt("unset", 6), 6);
  Prefs::SetInt("score", 12);
  EXPECT_EQ(Prefs::GetInt("score"), 12);
  EXPECT_TRUE(Prefs::HasKey("score"));
}

TEST_F(PrefsTest, WritesGoToTheInstalledStore) {
  Prefs::Install(PrefsStore::Open(folder_.path()));
  Prefs::SetInt("level", 17);
  Prefs::Install(nullptr);
  EXPECT_FALSE(Prefs::HasKey("level"));
  // A second store opened on the same folder can only know 17 from disk, so this proves the write
  // reached the file.
  EXPECT_EQ(PrefsStore::Open(folder_.path())->GetInt("level"), 17);
}

// Points SDL's preference path at a test folder (SDL reads XDG_DATA_HOME on every call) and
// puts the environment back afterwards.
class AppDataFolderTest : public ::testing::Test {
 protected:
  AppDataFolderTest() {
    // Copied into a string because a later setenv may invalidate the pointer getenv returned. An
    // empty optional means the variable was unset, which differs from set but empty.
    if (const char* value = std::getenv("XDG_DATA_HOME")) saved_ = value;
    SetAppDataFolder({});
  }
  ~AppDataFolderTest() override {
    if (saved_) {
      setenv("XDG_DATA_HOME", saved_->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    SetAppDataFolder({});
    // The warning test's sink captures a vector local to its body, which is gone by now; later log
    // calls must not reach it.
    log::SetSink({});
  }
  TempFolder folder_;
  std::optional<std::string> saved_;
};

TEST_F(AppDataFolderTest, IsSdlsPreferencePathForTheGame) {
  setenv("XDG_DATA_HOME", folder_.path().c_str(), 1);
  const fs::path expected = folder_.path() / "Kelvaro" / "Vorlintz3D";
  EXPECT_EQ(AppDataFolder(), expected);
  // Asking for the path also creates the folder; nothing in the test does.
  EXPECT_TRUE(fs::is_directory(expected));
}

TEST_F(AppDataFolderTest, OverrideWinsUntilCleared) {
  setenv("XDG_DATA_HOME", folder_.path().c_str(), 1);
  SetAppDataFolder(folder_.path() / "custom");
  EXPECT_EQ(AppDataFolder(), folder_.path() / "custom");
  SetAppDataFolder({});
  EXPECT_EQ(AppDataFolder(), folder_.path() / "Kelvaro" / "Vorlintz3D");
}

TEST_F(AppDataFolderTest, FallsBackToSavesWithAWarningWhenSdlHasNoPath) {
  // SDL cannot create its folder below a regular file, so it returns no path.
  const fs::path blocker = folder_.path() / "a-file";
  std::ofstream(blocker) << "not a folder";
  setenv("XDG_DATA_HOME", blocker.c_str(), 1);
  std::vector<std::string> warnings;
  log::SetSink([&](log::Level level, std::string_view message) {
    if (level == log::Level::Warn) warnings.emplace_back(message);
  });
  EXPECT_EQ(AppDataFolder(), fs::path(".") / "saves");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], ::testing::HasSubstr("SDL_GetPrefPath"));
}

// The cache follows the XDG rules, whatever --prefs says: XDG_CACHE_HOME when it is an
// absolute path, else ~/.cache.
TEST(CacheFolderTest, FollowsTheXdgCacheHomeOrHomeAndNotTheSaves) {
  std::optional<std::string> xdg, home;
  if (const char* v = std::getenv("XDG_CACHE_HOME")) xdg = v;
  if (const char* v = std::getenv("HOME")) home = v;
  setenv("HOME", "/home/player", 1);
  // An override unrelated to HOME, so a cache path derived from the saves folder would fail every
  // case below.
  SetAppDataFolder("/elsewhere/saves");
  struct Case {
    const char* xdgCacheHome;  // nullptr: unset
    const char* expected;
  };
  for (const Case& c :
       {Case{"/var/cache/me", "/var/cache/me/vorlintz3d"}, Case{nullptr, "/home/player/.cache/vorlintz3d"},
        Case{"relative/cache", "/home/player/.cache/vorlintz3d"},
        Case{"", "/home/player/.cache/vorlintz3d"}}) {
    if (c.xdgCacheHome)
      setenv("XDG_CACHE_HOME", c.xdgCacheHome, 1);
    else
      unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(CacheFolder(), fs::path(c.expected)) << (c.xdgCacheHome ? c.xdgCacheHome : "(unset)");
  }
  SetAppDataFolder({});
  // Each pair holds a pointer to the saved optional: *value tests whether the variable was set,
  // **value is its text.
  for (const auto& [name, value] : {std::pair{"XDG_CACHE_HOME", &xdg}, std::pair{"HOME", &home}}) {
    if (*value)
      setenv(name, (*value)->c_str(), 1);
    else
      unsetenv(name);
  }
}

}  // namespace
}  // namespace engine
