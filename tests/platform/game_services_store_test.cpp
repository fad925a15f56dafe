/*
 * Checks the store on real files in a temporary folder: what is written survives reopening, writes
 * notify an observer, ids are handled as plain data, and an unusable file is replaced by a working
 * store. Persistence is tested by opening the same folder again. The damage cases write a bad
 * services.db first, then count the files moved aside and the warnings logged while the store
 * opens.
 */
#include "platform/game_services_store.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/log.h"
#include "tests/engine/storage/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::GameServicesStore;

// Collects messages of warning level and above for as long as it lives, then resets the sink.
struct LogRecorder {
  std::vector<std::string> warnings;
  LogRecorder() {
    engine::log::SetSink([this](engine::log::Level level, std::string_view message) {
      if (level >= engine::log::Level::Warn) warnings.emplace_back(message);
    });
  }
  ~LogRecorder() { engine::log::SetSink({}); }
  // The sink holds a pointer to this object. A copy would receive no messages, and its destructor
  // would cut off the original.
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;
};

// Matches only the start of the name, since what follows the prefix is not fixed. Directory order
// is unspecified, so callers use just the count.
std::vector<fs::path> MovedAside(const fs::path& folder) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("services.db.corrupt-")) out.push_back(entry.path());
  return out;
}

TEST(GameServicesStoreTest, EverythingReportedIsThereAfterReopening) {
  engine::TempFolder folder;
  {
    // This store is destroyed at the end of the block, so the checks after it read from the file
    // and not from memory.
    auto store = GameServicesStore::Open(folder.path());
    ASSERT_EQ(store->file(), folder.path() / "services.db");
    EXPECT_FALSE(store->signedIn());
    EXPECT_TRUE(store->SetSignedIn(true));
    // The fields are the steps and then the unlock time; "steps" below has a count but no time.
    EXPECT_TRUE(store->SaveAchievement("champ", {0, 1'700'000'000}));
    EXPECT_TRUE(store->SaveAchievement("steps", {3, std::nullopt}));
    EXPECT_TRUE(store->AddScore("highest", 7, 100));
    EXPECT_TRUE(store->AddScore("highest", 9'000'000'000, 200));  // beyond 32 bits
    // Same score as the first, added later but with an earlier time, so ranking by insertion order
    // would give 100 where 50 is expected.
    EXPECT_TRUE(store->AddScore("highest", 7, 50));
    // Would take second place if boards were mixed, as 99 beats 7.
    EXPECT_TRUE(store->AddScore("other", 99, 10));
  }
  auto store = GameServicesStore::Open(folder.path());
  EXPECT_TRUE(store->signedIn());
  EXPECT_EQ(store->Achievement("champ").unlockedAt, 1'700'000'000);
  EXPECT_EQ(store->Achievement("steps").steps, 3);
  EXPECT_FALSE(store->Achievement("steps").unlockedAt.has_value());
  // An id that was never saved reads as an empty record.
  EXPECT_FALSE(store->Achievement("never").unlockedAt.has_value());

  // Three scores are stored on this board; the limit keeps the top two.
  const auto best = store->BestScores("highest", 2);
  ASSERT_EQ(best.size(), 2u);
  EXPECT_EQ(best[0].score, 9'000'000'000);
  // Equal scores: the earlier one ranks first.
  EXPECT_EQ(best[1].score, 7);
  EXPECT_EQ(best[1].reportedAt, 50);
}

TEST(GameServicesStoreTest, EveryWriteIsToldOnceAndReadsAreNot) {
  engine::TempFolder folder;
  auto store = GameServicesStore::Open(folder.path());
  int told = 0;
  store->SetWriteObserver([&told] { ++told; });
  store->SetSignedIn(true);
  store->SaveAchievement("champ", {0, 1'700'000'000});
  store->AddScore("highest", 7, 100);
  EXPECT_EQ(told, 3);
  (void)store->signedIn();
  (void)store->Achievement("champ");
  (void)store->BestScores("highest", 8);
  EXPECT_EQ(told, 3);
}

TEST(GameServicesStoreTest, IdsAreDataNeverSql) {
  engine::TempFolder folder;
  auto store = GameServicesStore::Open(folder.path());
  // Pasted into a statement, the quote would end the string and the rest would drop the table.
  // Both scores must be readable under their own ids afterwards.
  const std::string hostile = "x'); DROP TABLE scores; --";
  EXPECT_TRUE(store->AddScore(hostile, 1, 1));
  EXPECT_TRUE(store->AddScore("highest", 2, 1));
  EXPECT_EQ(store->BestScores(hostile, 5).size(), 1u);
  EXPECT_EQ(store->BestScores("highest", 5).size(), 1u);
}

// What a damaged or foreign file looks like on disk.
struct DamageCase {
  const char* name;
  // A plain function pointer, which the lambdas below convert to because they capture nothing.
  void (*write)(const fs::path& file);
};

class DamagedStoreTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedStoreTest, IsMovedAsideWithOneMessageAndAFreshStoreWorks) {
  engine::TempFolder folder;
  const fs::path file = folder.path() / "services.db";
  GetParam().write(file);
  // Starts after the damage is written and before the store opens, so the single warning counted
  // below comes from opening.
  LogRecorder log;
  auto store = GameServicesStore::Open(folder.path());
  EXPECT_EQ(store->file(), file);
  EXPECT_EQ(MovedAside(folder.path()).size(), 1u);
  // Stops the test here if the count is wrong, because the next line reads the first element.
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_NE(log.warnings[0].find("moved it aside"), std::string::npos) << log.warnings[0];
  EXPECT_TRUE(store->SetSignedIn(true));
  // A second store on the same folder sees the flag, so the replacement file really is written to
  // disk.
  EXPECT_TRUE(GameServicesStore::Open(folder.path())->signedIn());
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedStoreTest,
                         ::testing::Values(DamageCase{"Garbage",
                                                      [](const fs::path& file) {
                                                        // One repeated byte lacks the header that SQLite
                                                        // expects at the start of a database file.
                                                        std::ofstream(file, std::ios::binary)
                                                            << std::string(4096, '\x5a');
                                                      }},
                                           DamageCase{"ForeignTable",
                                                      [](const fs::path& file) {
                                                        // A valid database this time, but its scores table
                                                        // has only an unrelated column, so the mismatch lies
                                                        // in the schema and not in the file format.
                                                        sqlite3* db = nullptr;
                                                        sqlite3_open(file.c_str(), &db);
                                                        sqlite3_exec(db, "CREATE TABLE scores (who TEXT)",
                                                                     nullptr, nullptr, nullptr);
                                                        // Closes the connection so the test holds no handle
                                                        // on the file when the store opens it.
                                                        sqlite3_close(db);
                                                      }}),
                         [](const ::testing::TestParamInfo<DamageCase>& c) {
                           // Becomes part of the test's name, where GoogleTest accepts only
                           // letters, digits and underscores, and must differ between cases.
                           return std::string(c.param.name);
                         });

}  // namespace
