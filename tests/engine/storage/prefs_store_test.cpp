#include "engine/storage/prefs_store.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/files.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

// Captures every log line, so a test can tell how loudly the store complained.
class LogCapture {
 public:
  LogCapture() {
    log::SetSink([this](log::Level level, std::string_view message) { lines_.emplace_back(level, message); });
  }
  ~LogCapture() { log::SetSink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> At(log::Level level) const {
    std::vector<std::string> result;
    for (const auto& [l, text] : lines_) {
      if (l == level) result.push_back(text);
    }
    return result;
  }

 private:
  std::vector<std::pair<log::Level, std::string>> lines_;
};

using testing_support::ReadFile;

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The keys as they sit in the file, read without the store so its own lookups cannot hide
// a mangled key.
std::vector<std::string> KeysOnDisk(const fs::path& file) {
  sqlite3* db = nullptr;
  std::vector<std::string> keys;
  if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "sqlite3_open_v2: " << sqlite3_errmsg(db);
    sqlite3_close(db);
    return keys;
  }
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key FROM prefs ORDER BY key", -1, &statement, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "sqlite3_prepare_v2: " << sqlite3_errmsg(db);
  } else {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      const auto* text = static_cast<const char*>(sqlite3_column_blob(statement, 0));
      keys.emplace_back(text != nullptr ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
    }
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return keys;
}

class PrefsStoreTest : public ::testing::Test {
 protected:
  fs::path File() const { return folder_.path() / "prefs.db"; }
  std::unique_ptr<PrefsStore> Open() { return PrefsStore::Open(folder_.path()); }

  TempFolder folder_;
};

TEST_F(PrefsStoreTest, ReadsBackWhatWasWritten) {
  auto store = Open();
  store->SetInt("best", 42);
  EXPECT_EQ(store->GetInt("best"), 42);
  EXPECT_TRUE(store->HasKey("best"));
  EXPECT_EQ(store->file(), File());
}

TEST_F(PrefsStoreTest, MissingKeyReadsAsTheCallersDefault) {
  auto store = Open();
  store->SetInt("other", 5);
  EXPECT_EQ(store->GetInt("missing"), 0);
  EXPECT_EQ(store->GetInt("missing", -17), -17);
  EXPECT_FALSE(store->HasKey("missing"));
}

TEST_F(PrefsStoreTest, KeysAreCaseSensitive) {
  auto store = Open();
  store->SetInt("Level", 1);
  store->SetInt("level", 2);
  EXPECT_EQ(store->GetInt("Level"), 1);
  EXPECT_EQ(store->GetInt("level"), 2);
  EXPECT_FALSE(store->HasKey("LEVEL"));
}

TEST_F(PrefsStoreTest, KeysWithSqlMetacharactersAreStoredLiterally) {
  const std::vector<std::string> keys = {
      "it's",
      "\"quoted\"",
      "x'); DROP TABLE prefs; --",
      "a' OR '1'='1",
      "100%_done",
      "semi;colon",
      "back\\slash",
      "",
      std::string("nul\0inside", 10),
      "\xc3\xa9t\xc3\xa9",
  };
  auto store = Open();
  for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int>(i) + 1);

  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(store->GetInt(keys[i], -1), static_cast<int>(i) + 1) << "key #" << i;
  }
  std::vector<std::string> sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  store.reset();
  EXPECT_EQ(KeysOnDisk(File()), sorted);
}

TEST_F(PrefsStoreTest, WritingAgainReplacesTheValue) {
  auto store = Open();
  store->SetInt("coins", 10);
  store->SetInt("coins", 250);
  EXPECT_EQ(store->GetInt("coins"), 250);
  store.reset();
  EXPECT_THAT(KeysOnDisk(File()), ElementsAre("coins"));
}

class PrefsStoreValueTest : public PrefsStoreTest, public ::testing::WithParamInterface<int> {};

TEST_P(PrefsStoreValueTest, KeepsEveryThirtyTwoBitValueAcrossReopen) {
  Open()->SetInt("v", GetParam());
  EXPECT_EQ(Open()->GetInt("v", 12345), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Extremes, PrefsStoreValueTest, ::testing::Values(INT_MIN, INT_MAX, 0, -1, 1));

TEST_F(PrefsStoreTest, ReopenedStoreSeesEarlierWrites) {
  {
    auto store = Open();
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->SetInt("a", 3);
  }
  LogCapture log;
  auto store = Open();
  EXPECT_EQ(store->GetInt("a"), 3);
  EXPECT_EQ(store->GetInt("b"), 2);
  EXPECT_TRUE(log.At(log::Level::Warn).empty());
  EXPECT_TRUE(log.At(log::Level::Error).empty());
}

TEST_F(PrefsStoreTest, OpenCreatesMissingFolders) {
  const fs::path nested = folder_.path() / "deeper" / "still";
  auto store = PrefsStore::Open(nested);
  store->SetInt("k", 9);
  EXPECT_EQ(store->file(), nested / "prefs.db");
  EXPECT_TRUE(fs::is_regular_file(nested / "prefs.db"));
}

TEST_F(PrefsStoreTest, ObserverHearsEachWriteOnceItIsOnDisk) {
  auto store = Open();
  std::vector<std::pair<std::string, int>> heard;
  store->SetWriteObserver([&](std::string_view key, int value) {
    // A second connection sees only committed data: the write must already be durable.
    auto other = PrefsStore::Open(folder_.path());
    EXPECT_EQ(other->GetInt(key, -1), value) << key;
    heard.emplace_back(key, value);
  });
  store->SetInt("first", 1);
  store->SetInt("second", 2);
  store->SetInt("first", 3);
  EXPECT_THAT(heard, ElementsAre(Pair("first", 1), Pair("second", 2), Pair("first", 3)));
}

TEST_F(PrefsStoreTest, BatchLandsWholeAndIsHeardOnlyOnceCommitted) {
  auto store = Open();
  store->SetInt("coins", 60);
  std::vector<std::pair<std::string, int>> heard;
  store->SetWriteObserver([&](std::string_view key, int value) {
    // Another connection sees the whole batch by the time the first write is heard.
    auto other = PrefsStore::Open(folder_.path());
    EXPECT_EQ(other->GetInt("coins", -1), 10);
    EXPECT_EQ(other->GetInt("ball", -1), 1);
    heard.emplace_back(key, value);
  });
  const PrefsStore::IntWrite writes[] = {{"coins", 10}, {"ball", 1}};
  EXPECT_TRUE(store->SetInts(writes));
  EXPECT_THAT(heard, ElementsAre(Pair("coins", 10), Pair("ball", 1)));
  EXPECT_TRUE(store->SetInts({})) << "an empty batch is a harmless commit";
  store->SetInt("after", 5);  // the connection is back to one transaction per write
  EXPECT_EQ(PrefsStore::Open(folder_.path())->GetInt("after"), 5);
}

TEST_F(PrefsStoreTest, InMemoryStoreWorksAndHasNoFile) {
  auto store = PrefsStore::OpenInMemory();
  store->SetInt("k", 7);
  EXPECT_EQ(store->GetInt("k"), 7);
  EXPECT_TRUE(store->file().empty());
  EXPECT_TRUE(fs::is_empty(folder_.path()));
}

TEST_F(PrefsStoreTest, UnwritableFolderKeepsChangesInMemoryAndTellsThePlayerOnce) {
  const fs::path blocker = folder_.path() / "a-file";
  WriteFile(blocker, "not a folder");
  LogCapture log;
  auto store = PrefsStore::Open(blocker / "prefs");
  std::vector<std::string> told;
  store->SetSaveProblemObserver([&told](std::string_view message) { told.emplace_back(message); });
  const auto errorsAtOpen = log.At(log::Level::Error);
  ASSERT_EQ(errorsAtOpen.size(), 1u);
  EXPECT_THAT(errorsAtOpen[0], HasSubstr((blocker / "prefs").string()));

  EXPECT_FALSE(store->SetInt("k", 4));
  EXPECT_FALSE(store->SetInt("k", 5));
  EXPECT_EQ(store->GetInt("k"), 5);
  EXPECT_THAT(told, ElementsAre(HasSubstr("Progress can't be saved")));
  // One line for the open and one for the first failed save; the retry stays quiet.
  EXPECT_EQ(log.At(log::Level::Error).size(), 2u);
}

TEST_F(PrefsStoreTest, ZeroByteFileIsAFreshStore) {
  WriteFile(File(), "");
  LogCapture log;
  auto store = Open();
  store->SetInt("k", 11);
  store.reset();
  EXPECT_EQ(Open()->GetInt("k"), 11);
  EXPECT_TRUE(log.At(log::Level::Warn).empty());
  EXPECT_TRUE(log.At(log::Level::Error).empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 1);
}

// What a damaged store looks like on disk, built from the store's own output when possible.
struct DamagedFile {
  const char* name;
  std::string (*make)(const fs::path& folder);
};

std::string Garbage(const fs::path&) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>((i * 7919 + 13) % 251));
  return bytes;
}

// A real store with enough rows for several b-tree pages, written in one transaction: one
// this size built key by key would spend its time in fsync.
std::string FullStore(const fs::path& folder) {
  const fs::path file = folder / "source.db";
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  std::string sql = "BEGIN; CREATE TABLE prefs (key TEXT PRIMARY KEY, value INTEGER NOT NULL);";
  for (int i = 0; i < 400; ++i) {
    sql += "INSERT INTO prefs VALUES ('a-fairly-long-key-name-to-fill-pages-" + std::to_string(i) + "', " +
           std::to_string(i) + ");";
  }
  sql += "COMMIT;";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
  const std::string bytes = ReadFile(file);
  fs::remove(file);
  return bytes;
}

// The tail cut off, as a crash during a copy or a full disk would leave it.
std::string TruncatedStore(const fs::path& folder) {
  const std::string bytes = FullStore(folder);
  return bytes.substr(0, bytes.size() / 2 + 100);
}

// Header and schema intact, one data page scribbled over: SQLite reads this file happily
// until a query reaches that page, so only the integrity check finds it at open.
std::string GarbledPage(const fs::path& folder) {
  constexpr size_t kScribbleFromEnd = 3000;
  constexpr size_t kScribbleLength = 1000;
  std::string bytes = FullStore(folder);
  for (size_t i = bytes.size() - kScribbleFromEnd; i < bytes.size() - kScribbleFromEnd + kScribbleLength;
       ++i) {
    bytes[i] = static_cast<char>(i * 31);
  }
  return bytes;
}

std::string ForeignLayout(const fs::path& folder) {
  const fs::path file = folder / "foreign.db";
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  EXPECT_EQ(
      sqlite3_exec(db, "CREATE TABLE prefs (id INTEGER PRIMARY KEY, name TEXT)", nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  const std::string bytes = ReadFile(file);
  fs::remove(file);
  return bytes;
}

class DamagedStoreTest : public PrefsStoreTest, public ::testing::WithParamInterface<DamagedFile> {
 protected:
  std::vector<fs::path> QuarantinedFiles() const {
    static const std::regex kPattern(R"(prefs\.db\.corrupt-\d{8}T\d{6}Z(-\d+)?)");
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
      if (std::regex_match(entry.path().filename().string(), kPattern)) found.push_back(entry.path());
    }
    return found;
  }
};

TEST_P(DamagedStoreTest, IsMovedAsideWithOneWarningAndAFreshStoreTakesOver) {
  const std::string damaged = GetParam().make(folder_.path());
  WriteFile(File(), damaged);

  LogCapture log;
  auto store = Open();
  EXPECT_EQ(store->file(), File());
  EXPECT_EQ(store->GetInt("best", -3), -3);
  store->SetInt("best", 8);

  const auto moved = QuarantinedFiles();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_TRUE(ReadFile(moved[0]) == damaged) << "the damaged bytes were not kept as they were";
  const auto warnings = log.At(log::Level::Warn);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr(File().string()));
  EXPECT_THAT(warnings[0], HasSubstr(moved[0].string()));
  EXPECT_TRUE(log.At(log::Level::Error).empty());

  store.reset();
  EXPECT_EQ(Open()->GetInt("best"), 8);
  EXPECT_EQ(log.At(log::Level::Warn).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedStoreTest,
    ::testing::Values(DamagedFile{"Garbage", Garbage}, DamagedFile{"Truncated", TruncatedStore},
                      DamagedFile{"GarbledPage", GarbledPage}, DamagedFile{"ForeignLayout", ForeignLayout}),
    [](const ::testing::TestParamInfo<DamagedFile>& kind) { return std::string(kind.param.name); });

TEST_F(DamagedStoreTest, CompanionFilesTravelWithTheDamagedStore) {
  WriteFile(File(), Garbage(folder_.path()));
  WriteFile(folder_.path() / "prefs.db-wal", "stale wal");
  WriteFile(folder_.path() / "prefs.db-shm", "stale shm");

  LogCapture log;
  auto store = Open();
  store->SetInt("k", 1);
  // The fresh store keeps its own -wal and -shm while it is open; closing folds them in.
  store.reset();

  const auto moved = QuarantinedFiles();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(ReadFile(moved[0].string() + "-wal"), "stale wal");
  // SQLite rebuilds the -shm index whenever it looks at a WAL, so only its place is checked.
  EXPECT_TRUE(fs::exists(moved[0].string() + "-shm"));
  EXPECT_FALSE(fs::exists(folder_.path() / "prefs.db-wal"));
  EXPECT_FALSE(fs::exists(folder_.path() / "prefs.db-shm"));
  EXPECT_EQ(log.At(log::Level::Warn).size(), 1u);
}

TEST_F(DamagedStoreTest, NeverOverwritesAnEarlierDamagedStore) {
  // Taking the names for the next few seconds means the clock cannot tick past them while
  // the store opens.
  std::vector<std::pair<fs::path, std::string>> earlier;
  const auto now = std::chrono::system_clock::now();
  for (int second = 0; second < 3; ++second) {
    const std::time_t t = std::chrono::system_clock::to_time_t(now + std::chrono::seconds(second));
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%dT%H%M%SZ", &utc);
    const fs::path name = folder_.path() / (std::string("prefs.db.corrupt-") + stamp);
    earlier.emplace_back(name, "earlier " + std::to_string(second));
    WriteFile(name, earlier.back().second);
  }
  WriteFile(File(), Garbage(folder_.path()));

  LogCapture log;
  Open();

  EXPECT_EQ(QuarantinedFiles().size(), earlier.size() + 1);
  for (const auto& [name, content] : earlier) EXPECT_EQ(ReadFile(name), content);
}

// The child writes keys as fast as it can and reports each one only after SetInt returned;
// the parent kills it at an arbitrary moment. Every reported key must have survived.
class KillDuringWritesTest : public PrefsStoreTest, public ::testing::WithParamInterface<int> {};

int ValueFor(int index) { return index * 7 - 3; }
std::string KeyFor(int index) { return "key-" + std::to_string(index); }

[[noreturn]] void WriteUntilKilled(const fs::path& folder, int reportFd) {
  constexpr int kEnoughToOutlastTheParent = 1000000;
  auto store = PrefsStore::Open(folder);
  for (int i = 0; i < kEnoughToOutlastTheParent; ++i) {
    store->SetInt(KeyFor(i), ValueFor(i));
    if (write(reportFd, &i, sizeof(i)) != static_cast<ssize_t>(sizeof(i))) _exit(3);
  }
  _exit(2);
}

TEST_P(KillDuringWritesTest, EveryReportedWriteSurvivesSigkill) {
  const int killAfter = GetParam();
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    WriteUntilKilled(folder_.path(), pipeFds[1]);
  }
  close(pipeFds[1]);

  std::vector<int> reported;
  int index = 0;
  while (static_cast<int>(reported.size()) < killAfter &&
         read(pipeFds[0], &index, sizeof(index)) == sizeof(index)) {
    reported.push_back(index);
  }
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Reports already in the pipe when the signal landed count too.
  while (read(pipeFds[0], &index, sizeof(index)) == sizeof(index)) reported.push_back(index);
  close(pipeFds[0]);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "child ended on its own, status " << status;
  ASSERT_GE(static_cast<int>(reported.size()), killAfter);

  LogCapture log;
  auto store = Open();
  for (int i : reported) ASSERT_EQ(store->GetInt(KeyFor(i), INT_MIN), ValueFor(i)) << KeyFor(i);
  EXPECT_TRUE(log.At(log::Level::Warn).empty());
  EXPECT_TRUE(log.At(log::Level::Error).empty());
}

INSTANTIATE_TEST_SUITE_P(KillPoints, KillDuringWritesTest, ::testing::Values(1, 37, 250));

// Rows written behind the store's back, the way an edited or foreign store holds them.
void WriteRawRows(const fs::path& file, const std::string& rows) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  const std::string sql =
      "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, value INTEGER NOT NULL); " + rows;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

struct StoredValueCase {
  const char* name;
  const char* stored;  // SQL literal
  int lo;
  int hi;
  int expected;
  bool warns;
};

class StoredValueTest : public PrefsStoreTest, public ::testing::WithParamInterface<StoredValueCase> {};

// A 64-bit value must not be cut to its low 32 bits (2^63-1 used to read as -1), and a range
// keeps an impossible level or balance from reaching the game.
TEST_P(StoredValueTest, ReadsSixtyFourBitsAndClampsWithOneWarningNamingTheKey) {
  const StoredValueCase& c = GetParam();
  WriteRawRows(File(), fmt::format("INSERT INTO prefs VALUES ('the_key', {});", c.stored));
  LogCapture log;
  auto store = Open();
  EXPECT_EQ(store->GetIntInRange("the_key", 77, c.lo, c.hi), c.expected);
  EXPECT_EQ(store->GetIntInRange("the_key", 77, c.lo, c.hi), c.expected);
  const auto warnings = log.At(log::Level::Warn);
  if (c.warns) {
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr("the_key"));
  } else {
    EXPECT_TRUE(warnings.empty());
  }
}

constexpr int kMax = INT_MAX;
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredValueTest,
    ::testing::Values(StoredValueCase{"LevelAtInt64Max", "9223372036854775807", 1, kMax, kMax, true},
                      StoredValueCase{"LevelNegative", "-5", 1, kMax, 1, true},
                      StoredValueCase{"LevelZero", "0", 1, kMax, 1, true},
                      StoredValueCase{"LevelIntMin", "-2147483648", 1, kMax, 1, true},
                      StoredValueCase{"LevelInRange", "42", 1, kMax, 42, false},
                      StoredValueCase{"CurrencyPastInt", "99999999999", 0, kMax, kMax, true},
                      StoredValueCase{"CurrencyNegative", "-7", 0, kMax, 0, true},
                      StoredValueCase{"AnyIntAtInt64Min", "-9223372036854775808", INT_MIN, kMax, INT_MIN,
                                      true},
                      StoredValueCase{"NotAnInteger", "'soup'", 0, kMax, 77, true}),
    [](const ::testing::TestParamInfo<StoredValueCase>& c) { return std::string(c.param.name); });

TEST_F(PrefsStoreTest, PlainReadsSaturateAtTheIntRange) {
  WriteRawRows(File(), "INSERT INTO prefs VALUES ('big', 9223372036854775807), ('small', -99999999999);");
  auto store = Open();
  EXPECT_EQ(store->GetInt("big"), INT_MAX);
  EXPECT_EQ(store->GetInt("small"), INT_MIN);
}

// A folder or a socket named prefs.db can never be opened; left there, no launch would save.
struct InTheWay {
  const char* name;
  void (*make)(const fs::path& file);
};

void MakeFolder(const fs::path& file) { fs::create_directories(file / "inside"); }

void MakeSocket(const fs::path& file) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = file.string();
  ASSERT_LT(path.size(), sizeof(address.sun_path));
  std::copy(path.begin(), path.end(), address.sun_path);
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  close(fd);
}

class NotARegularFileTest : public DamagedStoreTest {};

TEST_F(NotARegularFileTest, FolderAndSocketAreMovedAsideLikeADamagedStore) {
  for (const InTheWay& kind : {InTheWay{"folder", MakeFolder}, InTheWay{"socket", MakeSocket}}) {
    SCOPED_TRACE(kind.name);
    for (const fs::path& old : QuarantinedFiles()) fs::remove_all(old);
    kind.make(File());
    LogCapture log;
    {
      auto store = Open();
      EXPECT_TRUE(store->SetInt("level", 3));
    }
    EXPECT_TRUE(fs::is_regular_file(File()));
    EXPECT_EQ(Open()->GetInt("level"), 3);
    ASSERT_EQ(QuarantinedFiles().size(), 1u);
    const auto warnings = log.At(log::Level::Warn);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr("not a regular file"));
    fs::remove_all(File());
  }
}

// Runs `check` in a child process as a user who cannot write the test's files: root ignores
// file permissions, so a read-only store can only be seen from another user. Returns the
// child's failures as text (empty when it passed).
std::string AsUnprivilegedUser(const std::function<std::string()>& check) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "pipe failed";
  const pid_t child = fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    close(pipeFds[0]);
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(3);
    const std::string failures = check();
    if (!failures.empty() && write(pipeFds[1], failures.data(), failures.size()) < 0) _exit(4);
    _exit(failures.empty() ? 0 : 1);
  }
  close(pipeFds[1]);
  std::string failures;
  char buffer[256];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof(buffer))) > 0;) failures.append(buffer, n);
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && failures.empty())) {
    failures += "child ended with status " + std::to_string(status);
  }
  return failures;
}

TEST_F(PrefsStoreTest, ReadOnlyStoreShowsTheSavedProgressAndKeepsChangesForTheRun) {
  {
    auto store = Open();
    store->SetInt("level", 12);
    store->SetInt("currency", 300);
  }
  // Read-only file and folder, for everyone.
  fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(folder_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
  const fs::path folder = folder_.path();
  const std::string failures = AsUnprivilegedUser([folder]() -> std::string {
    std::string out;
    std::vector<std::string> lines;
    log::SetSink([&lines](log::Level, std::string_view message) { lines.emplace_back(message); });
    auto store = PrefsStore::Open(folder);
    std::vector<std::string> told;
    store->SetSaveProblemObserver([&told](std::string_view message) { told.emplace_back(message); });
    if (!store->readOnly()) out += "not opened read-only; ";
    if (store->GetInt("level") != 12) out += fmt::format("level read {}; ", store->GetInt("level"));
    if (store->GetInt("currency") != 300) out += "currency lost; ";
    if (store->SetInt("level", 13)) out += "a write to a read-only store reported success; ";
    if (store->GetInt("level") != 13) out += "the change was not kept for the run; ";
    store->SetInt("level", 14);
    if (told.size() != 1 || told[0] != "Progress can't be saved: the save is read-only") {
      out += fmt::format("told {} times, first '{}'; ", told.size(), told.empty() ? "" : told[0]);
    }
    if (!out.empty()) out += fmt::format("log: {}", fmt::join(lines, " | "));
    log::SetSink({});
    return out;
  });
  EXPECT_EQ(failures, "");
  // Nothing was changed or moved aside.
  fs::permissions(folder_.path(), fs::perms::owner_all);
  fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Open()->GetInt("level"), 12);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 1);
}

// A file-size limit makes every write past it fail, as a full disk would, without a disk to
// fill (SQLite sees EFBIG, a write error, where a full disk gives SQLITE_FULL and "the disk is
// full"); lifting it is the player freeing space.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { Lift(); }
  void Lift() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  sighandler_t previousHandler_ = SIG_DFL;
};

TEST_F(PrefsStoreTest, FailingDiskKeepsProgressInMemoryTellsOnceAndSavesAtTheNextChange) {
  auto store = Open();
  ASSERT_TRUE(store->SetInt("level", 4));
  std::vector<std::string> told;
  store->SetSaveProblemObserver([&told](std::string_view message) { told.emplace_back(message); });
  std::vector<std::pair<std::string, int>> durable;
  store->SetWriteObserver([&durable](std::string_view key, int value) { durable.emplace_back(key, value); });

  LogCapture log;
  FileSizeLimit full(1);
  EXPECT_FALSE(store->SetInt("level", 5));
  EXPECT_FALSE(store->SetInt("currency", 10));
  EXPECT_EQ(store->GetInt("level"), 5);
  EXPECT_THAT(told, ElementsAre(HasSubstr("Progress can't be saved: the disk")));
  const auto errors = log.At(log::Level::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr(told.at(0)));
  EXPECT_TRUE(durable.empty());

  full.Lift();
  EXPECT_TRUE(store->SetInt("level", 6));
  EXPECT_THAT(durable, ElementsAre(Pair("level", 6), Pair("currency", 10)));
  EXPECT_EQ(told.size(), 1u);
  store.reset();
  auto reopened = Open();
  EXPECT_EQ(reopened->GetInt("level"), 6);
  EXPECT_EQ(reopened->GetInt("currency"), 10);
}

// A disk that fills up: a VFS over the system's that, while `full` is set, answers every
// write as SQLite's own unix VFS does on ENOSPC (SQLITE_FULL). Registered as the default
// for its lifetime, so the store under test opens through it untouched.
class FullDiskVfs {
 public:
  FullDiskVfs() : real_(sqlite3_vfs_find(nullptr)) {
    vfs_ = *real_;
    vfs_.zName = "full-disk-test";
    vfs_.pAppData = this;
    vfs_.xOpen = &Open;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FullDiskVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }
  FullDiskVfs(const FullDiskVfs&) = delete;
  FullDiskVfs& operator=(const FullDiskVfs&) = delete;

  bool full = false;

 private:
  // The real VFS fills in the file; only its method table is swapped for a copy whose
  // writes can fail. One copy per table the real VFS hands out.
  struct Methods {
    const sqlite3_io_methods* real = nullptr;
    sqlite3_io_methods shim{};
  };

  static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* self = static_cast<FullDiskVfs*>(vfs->pAppData);
    const int rc = self->real_->xOpen(self->real_, name, file, flags, outFlags);
    if (rc != SQLITE_OK || file->pMethods == nullptr) return rc;
    for (Methods& m : self->methods_) {
      if (m.real == nullptr) {
        m.real = file->pMethods;
        m.shim = *m.real;
        m.shim.xWrite = &Write;
        m.shim.xTruncate = &Truncate;
      }
      if (m.real == file->pMethods) {
        file->pMethods = &m.shim;
        return SQLITE_OK;
      }
    }
    return rc;  // more tables than expected: this file writes for real
  }
  static const sqlite3_io_methods* RealOf(sqlite3_file* file) {
    for (const Methods& m : current_->methods_)
      if (&m.shim == file->pMethods) return m.real;
    return nullptr;
  }
  static int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    if (current_->full) return SQLITE_FULL;
    return RealOf(file)->xWrite(file, data, amount, offset);
  }
  static int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    if (current_->full) return SQLITE_FULL;
    return RealOf(file)->xTruncate(file, size);
  }

 public:
  // The write callbacks get no VFS, so the one live instance is found through here.
  struct Current {
    explicit Current(FullDiskVfs* vfs) { current_ = vfs; }
    ~Current() { current_ = nullptr; }
  };

 private:
  static inline FullDiskVfs* current_ = nullptr;
  sqlite3_vfs* real_;
  sqlite3_vfs vfs_{};
  Methods methods_[4];
};

TEST_F(PrefsStoreTest, AFullDiskIsToldInItsOwnWordsAndTheProgressIsSavedOnceThereIsRoom) {
  FullDiskVfs disk;
  const FullDiskVfs::Current current(&disk);
  LogCapture log;
  {
    auto store = Open();
    ASSERT_TRUE(store->SetInt("level", 4));
    std::vector<std::string> told;
    store->SetSaveProblemObserver([&told](std::string_view message) { told.emplace_back(message); });
    disk.full = true;
    EXPECT_FALSE(store->SetInt("level", 5));
    EXPECT_FALSE(store->SetInt("currency", 25));
    EXPECT_EQ(store->GetInt("level"), 5);
    EXPECT_THAT(told, ElementsAre("Progress can't be saved: the disk is full"));
    disk.full = false;
    EXPECT_TRUE(store->SetInt("level", 6));
  }
  auto reopened = Open();
  EXPECT_EQ(reopened->GetInt("level"), 6);
  EXPECT_EQ(reopened->GetInt("currency"), 25);
}

}  // namespace
}  // namespace engine
