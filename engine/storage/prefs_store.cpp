#include "engine/storage/prefs_store.h"

#include <chrono>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include <sqlite3.h>

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "prefs.db";
constexpr const char* kQuarantineTag = ".corrupt-";
// Files SQLite may keep beside the database; they belong to it and travel with it.
constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};
// Another copy of the game (or a backup tool) may hold the file for a moment; waiting a
// little beats dropping a write or starting with defaults.
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
constexpr const char* kSelectValue = "SELECT value FROM prefs WHERE key = ?1";
constexpr const char* kUpsertValue =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kReadLayout = "SELECT name, type, pk FROM pragma_table_info('prefs')";

// Preferences are written a handful of times per level, so there is no throughput for WAL
// to win. Rollback-journal (DELETE) mode keeps the store one self-contained file between
// writes, so nothing is lost when it is copied or moved aside, and it needs no memory-mapped
// -shm index, which WAL cannot do without on file systems that lack shared mmap.
constexpr const char* kJournalMode = "PRAGMA journal_mode=DELETE";
constexpr const char* kJournalModeName = "delete";
constexpr const char* kSynchronousFull = "PRAGMA synchronous=FULL";
// On Apple systems fsync does not flush the drive's cache; F_FULLFSYNC does. Elsewhere
// SQLite ignores this.
constexpr const char* kFullFsync = "PRAGMA fullfsync=ON";
// Stops at the first problem: a store either passes or is moved aside, the details of a
// second fault would change nothing.
constexpr const char* kQuickCheck = "PRAGMA quick_check(1)";

struct DatabaseCloser {
  void operator()(sqlite3* db) const {
    const int rc = sqlite3_close(db);
    if (rc != SQLITE_OK) log::Error("sqlite3_close failed: {}", sqlite3_errmsg(db));
  }
};
struct StatementFinalizer {
  // sqlite3_finalize only repeats the error of the last step, which was reported there.
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

std::string Describe(const char* call, sqlite3* db, int rc) {
  const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return fmt::format("{} failed: {} (code {})", call, message, rc);
}

// Why a store could not be opened decides what happens to its file: a damaged file is moved
// aside and replaced, but a healthy one behind a full disk or a lock is left alone.
enum class OpenOutcome { Ready, Damaged, Unavailable };

struct OpenStatus {
  OpenOutcome outcome = OpenOutcome::Ready;
  std::string reason;
  bool ok() const { return outcome == OpenOutcome::Ready; }
};

OpenStatus Failed(const char* call, sqlite3* db, int rc) {
  const int primary = rc & 0xff;  // extended result codes carry the primary code in the low byte
  const bool damaged = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
  return {damaged ? OpenOutcome::Damaged : OpenOutcome::Unavailable, Describe(call, db, rc)};
}

// Runs one statement to completion; the first column of its first row lands in firstRow.
// Only for set-up: the per-call statements are prepared once and kept.
OpenStatus Run(sqlite3* db, const char* sql, std::string* firstRow = nullptr) {
  sqlite3_stmt* raw = nullptr;
  const int prepared = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  Statement statement(raw);
  if (prepared != SQLITE_OK) return Failed("sqlite3_prepare_v2", db, prepared);
  bool first = true;
  for (;;) {
    const int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_DONE) return {};
    if (rc != SQLITE_ROW) return Failed("sqlite3_step", db, rc);
    if (first && firstRow != nullptr) {
      const unsigned char* text = sqlite3_column_text(statement.get(), 0);
      *firstRow = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    first = false;
  }
}

OpenStatus CheckIntegrity(sqlite3* db) {
  std::string verdict;
  OpenStatus status = Run(db, kQuickCheck, &verdict);
  if (!status.ok()) return status;
  if (verdict != "ok") return {OpenOutcome::Damaged, fmt::format("PRAGMA quick_check reported: {}", verdict)};
  return {};
}

// A prefs table that exists with other columns is as unusable as a damaged file: every read
// and write would fail for the rest of the run.
OpenStatus CheckLayout(sqlite3* db) {
  sqlite3_stmt* raw = nullptr;
  const int prepared = sqlite3_prepare_v2(db, kReadLayout, -1, &raw, nullptr);
  Statement statement(raw);
  if (prepared != SQLITE_OK) return Failed("sqlite3_prepare_v2", db, prepared);
  struct Column {
    const char* name;
    const char* type;
    int primaryKey;
  };
  constexpr Column kExpected[] = {{"key", "TEXT", 1}, {"value", "INTEGER", 0}};
  constexpr size_t kExpectedCount = sizeof(kExpected) / sizeof(kExpected[0]);
  size_t count = 0;
  bool matches = true;
  for (;;) {
    const int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) return Failed("sqlite3_step", db, rc);
    if (count < kExpectedCount) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
      const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 1));
      const int primaryKey = sqlite3_column_int(statement.get(), 2);
      const Column& want = kExpected[count];
      matches = matches && name != nullptr && type != nullptr && sqlite3_stricmp(name, want.name) == 0 &&
                sqlite3_stricmp(type, want.type) == 0 && primaryKey == want.primaryKey;
    }
    ++count;
  }
  if (count == 0) return {};  // a fresh file: the table is created next
  if (count != kExpectedCount || !matches) {
    return {OpenOutcome::Damaged,
            "table prefs exists with columns other than (key TEXT PRIMARY KEY, value INTEGER)"};
  }
  return {};
}

OpenStatus Configure(sqlite3* db, int option, int value, const char* name) {
  const int rc = sqlite3_db_config(db, option, value, nullptr);
  if (rc != SQLITE_OK) return Failed(name, db, rc);
  return {};
}

// Settings that make a file found on disk safe to read: it may be damaged or even crafted.
OpenStatus Harden(sqlite3* db) {
  OpenStatus status = Configure(db, SQLITE_DBCONFIG_DEFENSIVE, 1, "sqlite3_db_config(DEFENSIVE)");
  if (status.ok())
    status = Configure(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, "sqlite3_db_config(TRUSTED_SCHEMA)");
  // A file that fails its check is moved aside with whatever -wal it has; a checkpoint on
  // close would first fold that WAL into the damaged file and delete it. The switch to
  // rollback-journal mode below still checkpoints a healthy store's WAL.
  if (status.ok())
    status = Configure(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, "sqlite3_db_config(NO_CKPT_ON_CLOSE)");
  return status;
}

OpenStatus SetJournalMode(sqlite3* db) {
  std::string mode;
  OpenStatus status = Run(db, kJournalMode, &mode);
  if (!status.ok()) return status;
  if (mode != kJournalModeName) {
    return {OpenOutcome::Unavailable,
            fmt::format("{} left the store in journal mode '{}'", kJournalMode, mode)};
  }
  return {};
}

OpenStatus Prepare(sqlite3* db, const char* sql, Statement& out) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  out.reset(raw);
  if (rc != SQLITE_OK) return Failed("sqlite3_prepare_v3", db, rc);
  return {};
}

std::string UtcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  const size_t length = std::strftime(text, sizeof(text), "%Y%m%dT%H%M%SZ", &utc);
  return std::string(text, length);
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += suffix;
  return result;
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// prefs.db.corrupt-<UTC stamp>, with -2, -3... when that name (or one of its companions) is
// taken, so an earlier damaged store is never overwritten.
fs::path QuarantineName(const fs::path& file) {
  const std::string base = file.string() + kQuarantineTag + UtcStamp();
  for (int attempt = 1;; ++attempt) {
    const fs::path candidate = attempt == 1 ? fs::path(base) : fs::path(fmt::format("{}-{}", base, attempt));
    bool taken = Exists(candidate);
    for (const char* suffix : kCompanionSuffixes) taken = taken || Exists(WithSuffix(candidate, suffix));
    if (!taken) return candidate;
  }
}

// Renames the store and its companions; false (with the reason) if the store itself could
// not be moved, in which case nothing may be created in its place.
bool MoveAside(const fs::path& file, const fs::path& target, std::string& error) {
  std::error_code ec;
  fs::rename(file, target, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  for (const char* suffix : kCompanionSuffixes) {
    const fs::path companion = WithSuffix(file, suffix);
    if (!Exists(companion)) continue;
    fs::rename(companion, WithSuffix(target, suffix), ec);
    // Left behind, a stale journal could be replayed into the fresh store; removing it is
    // the lesser loss.
    if (ec) {
      log::Error("could not move {} aside ({}); removing it", companion.string(), ec.message());
      fs::remove(companion, ec);
    }
  }
  return true;
}

// An empty string_view may carry a null pointer, which SQLite would bind as NULL instead of
// the empty key.
int BindKey(sqlite3_stmt* statement, std::string_view key) {
  if (key.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return SQLITE_TOOBIG;
  const char* text = key.data() != nullptr ? key.data() : "";
  return sqlite3_bind_text(statement, 1, text, static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

}  // namespace

struct PrefsStore::Impl {
  fs::path file;  // empty in memory
  Database db;
  // Declared after db so they are finalized before it closes.
  Statement select;
  Statement upsert;
  WriteObserver observer;

  // Opens and checks the database at `path` (":memory:" with an empty file for a throwaway
  // store) and leaves it ready for reads and writes.
  OpenStatus Open(const fs::path& path, bool inMemory);
  void Report(const char* call, int rc) const {
    log::Error("prefs {}: {}", inMemory() ? std::string("(in memory)") : file.string(),
               Describe(call, db.get(), rc));
  }
  bool inMemory() const { return file.empty(); }
};

OpenStatus PrefsStore::Impl::Open(const fs::path& path, bool memoryOnly) {
  const std::string name = memoryOnly ? std::string(":memory:") : path.string();
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  db.reset(raw);  // even a failed open hands back a handle that must be closed
  if (opened != SQLITE_OK) return Failed("sqlite3_open_v2", db.get(), opened);
  if (!memoryOnly) file = path;

  int rc = sqlite3_extended_result_codes(db.get(), 1);
  if (rc != SQLITE_OK) return Failed("sqlite3_extended_result_codes", db.get(), rc);
  rc = sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  if (rc != SQLITE_OK) return Failed("sqlite3_busy_timeout", db.get(), rc);

  OpenStatus status = Harden(db.get());
  // A garbage file only shows itself when SQLite first reads it, so read it all now rather
  // than fail on the first preference the game asks for.
  if (status.ok() && !memoryOnly) status = CheckIntegrity(db.get());
  if (status.ok() && !memoryOnly) status = CheckLayout(db.get());
  if (status.ok() && sqlite3_db_readonly(db.get(), "main") == 1) {
    status = {OpenOutcome::Unavailable, "the file is read-only"};
  }
  if (status.ok() && !memoryOnly) status = SetJournalMode(db.get());
  if (status.ok()) status = Run(db.get(), kSynchronousFull);
  if (status.ok()) status = Run(db.get(), kFullFsync);
  if (status.ok()) status = Run(db.get(), kCreateTable);
  if (status.ok()) status = Prepare(db.get(), kSelectValue, select);
  if (status.ok()) status = Prepare(db.get(), kUpsertValue, upsert);
  return status;
}

PrefsStore::PrefsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PrefsStore::~PrefsStore() = default;

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
  auto impl = std::make_unique<Impl>();
  const OpenStatus status = impl->Open({}, true);
  // Only a failed allocation stops an in-memory database; nothing useful can follow.
  if (!status.ok()) log::Error("prefs: in-memory store could not be created: {}", status.reason);
  return std::unique_ptr<PrefsStore>(new PrefsStore(std::move(impl)));
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    log::Error("prefs: cannot create folder {} ({}); preferences will not outlive this run", folder.string(),
               ec.message());
    return OpenInMemory();
  }

  const fs::path file = folder / kFileName;
  auto impl = std::make_unique<Impl>();
  OpenStatus status = impl->Open(file, false);
  if (status.ok()) return std::unique_ptr<PrefsStore>(new PrefsStore(std::move(impl)));
  impl.reset();  // closes the file before it is renamed

  if (status.outcome == OpenOutcome::Damaged) {
    const fs::path target = QuarantineName(file);
    std::string moveError;
    if (!MoveAside(file, target, moveError)) {
      log::Error(
          "prefs: {} is unreadable ({}) and could not be moved aside to {} ({}); preferences will "
          "not outlive this run",
          file.string(), status.reason, target.string(), moveError);
      return OpenInMemory();
    }
    log::Warn("prefs: {} was unreadable ({}); moved it aside to {} and started a fresh store", file.string(),
              status.reason, target.string());
    impl = std::make_unique<Impl>();
    status = impl->Open(file, false);
    if (status.ok()) return std::unique_ptr<PrefsStore>(new PrefsStore(std::move(impl)));
    impl.reset();
  }

  log::Error("prefs: cannot use {} ({}); preferences will not outlive this run", file.string(),
             status.reason);
  return OpenInMemory();
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
  sqlite3_stmt* select = impl_->select.get();
  if (select == nullptr) return defaultValue;  // the store failed to open; that was logged
  int rc = BindKey(select, key);
  if (rc != SQLITE_OK) {
    impl_->Report("sqlite3_bind_text", rc);
    return defaultValue;
  }
  int value = defaultValue;
  rc = sqlite3_step(select);
  if (rc == SQLITE_ROW) {
    if (sqlite3_column_type(select, 0) == SQLITE_INTEGER) {
      value = sqlite3_column_int(select, 0);
    } else {
      log::Warn("prefs: value of '{}' is not an integer; using the default {}", key, defaultValue);
    }
  } else if (rc != SQLITE_DONE) {
    impl_->Report("sqlite3_step", rc);
  }
  // sqlite3_reset repeats the step's error, already reported above.
  sqlite3_reset(select);
  return value;
}

bool PrefsStore::HasKey(std::string_view key) const {
  sqlite3_stmt* select = impl_->select.get();
  if (select == nullptr) return false;
  const int bound = BindKey(select, key);
  if (bound != SQLITE_OK) {
    impl_->Report("sqlite3_bind_text", bound);
    return false;
  }
  const int rc = sqlite3_step(select);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) impl_->Report("sqlite3_step", rc);
  sqlite3_reset(select);  // repeats the step's error, already reported
  return rc == SQLITE_ROW;
}

// Binds and runs the upsert; false (reported) when the row was not written.
bool PrefsStore::Upsert(std::string_view key, int value) {
  sqlite3_stmt* upsert = impl_->upsert.get();
  if (upsert == nullptr) return false;
  int rc = BindKey(upsert, key);
  if (rc != SQLITE_OK) {
    impl_->Report("sqlite3_bind_text", rc);
    return false;
  }
  rc = sqlite3_bind_int(upsert, 2, value);
  if (rc != SQLITE_OK) {
    impl_->Report("sqlite3_bind_int", rc);
    return false;
  }
  rc = sqlite3_step(upsert);
  sqlite3_reset(upsert);  // repeats the step's error, reported below
  if (rc != SQLITE_DONE) {
    impl_->Report("sqlite3_step", rc);
    return false;
  }
  return true;
}

void PrefsStore::SetInt(std::string_view key, int value) {
  // Outside an explicit transaction the statement is its own: by the time step returns
  // DONE the row is committed and, with synchronous=FULL, on disk.
  if (!Upsert(key, value)) return;
  if (impl_->observer) impl_->observer(key, value);
}

bool PrefsStore::SetInts(std::span<const IntWrite> writes) {
  if (impl_->upsert == nullptr) return false;
  sqlite3* db = impl_->db.get();
  // IMMEDIATE takes the write lock up front, so the batch cannot fail half-way for a lock.
  int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    impl_->Report("BEGIN IMMEDIATE", rc);
    return false;
  }
  bool written = true;
  for (const IntWrite& w : writes) {
    written = Upsert(w.key, w.value);
    if (!written) break;
  }
  if (written) {
    rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) impl_->Report("COMMIT", rc);
    written = rc == SQLITE_OK;
  }
  if (!written) {
    // A failed COMMIT may leave the transaction open; ROLLBACK closes it either way.
    if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  if (impl_->observer)
    for (const IntWrite& w : writes) impl_->observer(w.key, w.value);
  return true;
}

const fs::path& PrefsStore::file() const { return impl_->file; }

void PrefsStore::SetWriteObserver(WriteObserver observer) { impl_->observer = std::move(observer); }

namespace {
std::unique_ptr<PrefsStore>& InstalledStore() {
  static std::unique_ptr<PrefsStore> store;
  return store;
}
}  // namespace

void Prefs::Install(std::unique_ptr<PrefsStore> store) { InstalledStore() = std::move(store); }

PrefsStore& Prefs::Store() {
  std::unique_ptr<PrefsStore>& store = InstalledStore();
  if (!store) store = PrefsStore::OpenInMemory();
  return *store;
}

}  // namespace engine
