#include "engine/storage/prefs_store.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <map>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "engine/core/log.h"
#include "engine/storage/damaged_store.h"
#include "engine/storage/sqlite_handles.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "prefs.db";
// Another copy of the game (or a backup tool) may hold the file for a moment; waiting a
// little beats dropping a write or starting with defaults.
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
constexpr const char* kSelectAll = "SELECT key, value FROM prefs";
constexpr const char* kUpsertValue =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kReadLayout = "SELECT name, type, pk FROM pragma_table_info('prefs')";

// WAL with synchronous=FULL is durable at every commit and syncs once per commit (the
// rollback journal syncs the journal, the file and the folder), which keeps a save short
// enough to finish before a level's completion is announced. A clean close checkpoints and
// removes the -wal and -shm, so between runs the store is one self-contained file again.
// Where WAL is refused (no shared memory on the file system) the rollback journal still
// keeps every commit durable.
constexpr const char* kJournalMode = "PRAGMA journal_mode=WAL";
constexpr const char* kAcceptedJournalModes[] = {"wal", "delete"};
constexpr const char* kSynchronousFull = "PRAGMA synchronous=FULL";
// On Apple systems fsync does not flush the drive's cache; F_FULLFSYNC does. Elsewhere
// SQLite ignores this.
constexpr const char* kFullFsync = "PRAGMA fullfsync=ON";
// Stops at the first problem: a store either passes or is moved aside, the details of a
// second fault would change nothing.
constexpr const char* kQuickCheck = "PRAGMA quick_check(1)";

using sqlite::Database;
using sqlite::Describe;
using sqlite::Statement;

// Why a store could not be opened decides what happens to its file: a damaged file is moved
// aside and replaced, but a healthy one behind a full disk or a lock is left alone.
// A read-only file is read and kept, but cannot take the game's changes.
enum class OpenOutcome { Ready, Damaged, ReadOnly, Unavailable };

struct OpenStatus {
  OpenOutcome outcome = OpenOutcome::Ready;
  std::string reason;
  int code = SQLITE_OK;  // SQLite's result behind a failure
  bool ok() const { return outcome == OpenOutcome::Ready; }
};

OpenStatus Failed(const char* call, sqlite3* db, int rc) {
  const int primary = rc & 0xff;  // extended result codes carry the primary code in the low byte
  const bool damaged = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
  // A WAL store in a read-only folder fails its first read (no -shm can be made) rather
  // than opening read-only.
  const OpenOutcome outcome = damaged                      ? OpenOutcome::Damaged
                              : primary == SQLITE_READONLY ? OpenOutcome::ReadOnly
                                                           : OpenOutcome::Unavailable;
  return {outcome, Describe(call, db, rc), rc};
}

// Runs one set-up statement to completion (see sqlite::Run).
OpenStatus Run(sqlite3* db, const char* sql, std::string* firstRow = nullptr) {
  const char* call = nullptr;
  const int rc = sqlite::Run(db, sql, firstRow, call);
  return rc == SQLITE_OK ? OpenStatus{} : Failed(call, db, rc);
}

OpenStatus CheckIntegrity(sqlite3* db) {
  std::string verdict;
  OpenStatus status = Run(db, kQuickCheck, &verdict);
  if (!status.ok()) return status;
  if (verdict != "ok") {
    return {OpenOutcome::Damaged, fmt::format("PRAGMA quick_check reported: {}", verdict), SQLITE_CORRUPT};
  }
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
            "table prefs exists with columns other than (key TEXT PRIMARY KEY, value INTEGER)",
            SQLITE_CORRUPT};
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
  // close would first fold that WAL into the damaged file and delete it. A store that
  // passes its checks turns the checkpoint back on.
  if (status.ok())
    status = Configure(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, "sqlite3_db_config(NO_CKPT_ON_CLOSE)");
  return status;
}

OpenStatus SetJournalMode(sqlite3* db) {
  std::string mode;
  OpenStatus status = Run(db, kJournalMode, &mode);
  if (!status.ok()) return status;
  if (std::find_if(std::begin(kAcceptedJournalModes), std::end(kAcceptedJournalModes),
                   [&mode](const char* accepted) { return mode == accepted; }) ==
      std::end(kAcceptedJournalModes)) {
    return {OpenOutcome::Unavailable,
            fmt::format("{} left the store in journal mode '{}'", kJournalMode, mode), SQLITE_ERROR};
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

// An empty string_view may carry a null pointer, which SQLite would bind as NULL instead of
// the empty key.
int BindKey(sqlite3_stmt* statement, std::string_view key) {
  if (key.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return SQLITE_TOOBIG;
  const char* text = key.data() != nullptr ? key.data() : "";
  return sqlite3_bind_text(statement, 1, text, static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// How far the store may go with its file: write it, read it, or read it without even the
// shared-memory index a WAL reader needs (a WAL store in a read-only folder).
enum class Access { ReadWrite, ReadOnly, Immutable };

// The sentence the player sees when progress cannot be kept; `code` is SQLite's result and
// `systemError` the errno behind it, when there was one.
std::string SaveProblemFor(int code, int systemError) {
  if (systemError == ENOSPC || systemError == EDQUOT || systemError == EFBIG ||
      (code & 0xff) == SQLITE_FULL) {
    return "Progress can't be saved: the disk is full";
  }
  switch (code & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH: return "Progress can't be saved: the save is read-only";
    default: return "Progress can't be saved: the disk can't be written";
  }
}

// A file: URI names the store for an immutable open; these are the characters a URI gives
// a meaning of its own.
std::string FileUri(const fs::path& path, std::string_view query) {
  std::string uri = "file:";
  for (const char c : path.string()) {
    if (c == '%' || c == '?' || c == '#') {
      uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    } else {
      uri += c;
    }
  }
  uri += '?';
  uri += query;
  return uri;
}

// One stored row as the game sees it. A value that is not an integer (a crafted or foreign
// store) is kept as present but answers with the caller's default.
struct Entry {
  int64_t value = 0;
  bool integer = true;
};

}  // namespace

struct PrefsStore::Impl {
  fs::path file;  // empty in memory
  bool readOnly = false;
  Database db;
  // Declared after db so it is finalized before db closes.
  Statement upsert;

  // Every stored value, read once at open: a bounce reads the sound flags, and a query per
  // read would cost a statement step and an allocation each time.
  std::map<std::string, Entry, std::less<>> values;
  // Keys changed in memory and not yet durable, in the order they were written.
  std::vector<std::string> unsaved;
  // Keys already warned about, so a clamped value is reported once, not on every read.
  mutable std::set<std::string, std::less<>> warned;

  WriteObserver observer;
  SaveProblemObserver problemObserver;
  bool problemTold = false;
  bool failing = false;

  // Opens and checks the database at `path` (":memory:" with an empty file for a throwaway
  // store). ReadWrite leaves it ready for writes; the other modes only for Load.
  OpenStatus Connect(const fs::path& path, bool memoryOnly, Access access);
  // Replaces `values` with the rows on disk.
  OpenStatus Load();
  // Writes every unsaved key in one transaction; false (told) when that failed.
  bool Commit();
  void Fail(int code, int systemError, const std::string& description);
  void WarnOnce(std::string_view key, const std::string& message) const;
  void Report(const char* call, int rc) const {
    log::Error("prefs {}: {}", inMemory() ? std::string("(in memory)") : file.string(),
               Describe(call, db.get(), rc));
  }
  bool inMemory() const { return file.empty(); }
};

OpenStatus PrefsStore::Impl::Connect(const fs::path& path, bool memoryOnly, Access access) {
  upsert.reset();
  db.reset();
  std::string name = memoryOnly ? std::string(":memory:") : path.string();
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (access == Access::ReadOnly) flags = SQLITE_OPEN_READONLY;
  if (access == Access::Immutable) {
    name = FileUri(path, "immutable=1");
    flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
  }
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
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
  if (!status.ok() || access != Access::ReadWrite) return status;

  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    return {OpenOutcome::ReadOnly, "the file is read-only", SQLITE_READONLY};
  }
  status = Configure(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, "sqlite3_db_config(NO_CKPT_ON_CLOSE)");
  if (status.ok() && !memoryOnly) status = SetJournalMode(db.get());
  if (status.ok()) status = Run(db.get(), kSynchronousFull);
  if (status.ok()) status = Run(db.get(), kFullFsync);
  if (status.ok()) status = Run(db.get(), kCreateTable);
  if (status.ok()) status = Prepare(db.get(), kUpsertValue, upsert);
  return status;
}

OpenStatus PrefsStore::Impl::Load() {
  values.clear();
  sqlite3_stmt* raw = nullptr;
  const int prepared = sqlite3_prepare_v2(db.get(), kSelectAll, -1, &raw, nullptr);
  Statement select(raw);
  // A store whose table was never created (a fresh read-only file) simply has no values.
  if (prepared != SQLITE_OK) {
    if (sqlite3_errcode(db.get()) == SQLITE_ERROR) return {};
    return Failed("sqlite3_prepare_v2", db.get(), prepared);
  }
  for (;;) {
    const int rc = sqlite3_step(select.get());
    if (rc == SQLITE_DONE) return {};
    if (rc != SQLITE_ROW) return Failed("sqlite3_step", db.get(), rc);
    const auto* text = static_cast<const char*>(sqlite3_column_blob(select.get(), 0));
    const int bytes = sqlite3_column_bytes(select.get(), 0);
    std::string key = text != nullptr ? std::string(text, static_cast<size_t>(bytes)) : std::string();
    Entry entry;
    entry.integer = sqlite3_column_type(select.get(), 1) == SQLITE_INTEGER;
    if (entry.integer) entry.value = sqlite3_column_int64(select.get(), 1);
    values.insert_or_assign(std::move(key), entry);
  }
}

void PrefsStore::Impl::Fail(int code, int systemError, const std::string& description) {
  const std::string message = SaveProblemFor(code, systemError);
  // The first failure is news; the retries after it would only repeat it at every change.
  if (!failing) {
    log::Error("prefs {}: {}; {}: changes are kept for this run and saved again at the next change",
               file.string(), description, message);
  } else {
    log::Debug("prefs {}: still cannot save: {}", file.string(), description);
  }
  failing = true;
  if (!problemTold && problemObserver) {
    problemTold = true;
    problemObserver(message);
  }
}

bool PrefsStore::Impl::Commit() {
  if (unsaved.empty()) return true;
  if (upsert == nullptr) {
    // In-memory stores always have a statement: only a file store gets here, one that could
    // not be written when it opened or last failed. Each change tries it again.
    if (inMemory()) return false;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    const fs::path path = file;
    const OpenStatus status = Connect(path, false, Access::ReadWrite);
    if (!status.ok()) {
      Fail(status.code, db ? sqlite3_system_errno(db.get()) : 0, status.reason);
      upsert.reset();
      db.reset();
      return false;
    }
    readOnly = false;
  }
  sqlite3* connection = db.get();
  // IMMEDIATE takes the write lock up front, so the batch cannot fail half-way for a lock.
  int rc = sqlite3_exec(connection, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    Fail(rc, sqlite3_system_errno(connection), Describe("BEGIN IMMEDIATE", connection, rc));
    return false;
  }
  const char* failedCall = nullptr;
  for (const std::string& key : unsaved) {
    rc = BindKey(upsert.get(), key);
    if (rc != SQLITE_OK) {
      failedCall = "sqlite3_bind_text";
      break;
    }
    rc = sqlite3_bind_int64(upsert.get(), 2, values.find(key)->second.value);
    if (rc != SQLITE_OK) {
      failedCall = "sqlite3_bind_int64";
      break;
    }
    rc = sqlite3_step(upsert.get());
    sqlite3_reset(upsert.get());  // repeats the step's error, reported below
    if (rc != SQLITE_DONE) {
      failedCall = "sqlite3_step";
      break;
    }
  }
  if (failedCall == nullptr) {
    rc = sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) failedCall = "COMMIT";
  }
  if (failedCall != nullptr) {
    const std::string description = Describe(failedCall, connection, rc);
    const int systemError = sqlite3_system_errno(connection);  // before ROLLBACK replaces it
    // A failed COMMIT may leave the transaction open; ROLLBACK closes it either way.
    if (sqlite3_get_autocommit(connection) == 0)
      sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
    Fail(rc, systemError, description);
    return false;
  }
  if (failing) {
    log::Info("prefs {}: saving works again; the changes kept in memory are on disk", file.string());
    failing = false;
  }
  const std::vector<std::string> written = std::move(unsaved);
  unsaved.clear();
  if (observer) {
    for (const std::string& key : written) {
      const int64_t value = values.find(key)->second.value;
      observer(key, static_cast<int>(value));
    }
  }
  return true;
}

void PrefsStore::Impl::WarnOnce(std::string_view key, const std::string& message) const {
  if (warned.find(key) != warned.end()) return;
  warned.emplace(key);
  log::Warn("prefs: {}", message);
}

PrefsStore::PrefsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PrefsStore::~PrefsStore() = default;

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
  auto impl = std::make_unique<Impl>();
  const OpenStatus status = impl->Connect({}, true, Access::ReadWrite);
  // Only a failed allocation stops an in-memory database; nothing useful can follow.
  if (!status.ok()) log::Error("prefs: in-memory store could not be created: {}", status.reason);
  return std::unique_ptr<PrefsStore>(new PrefsStore(std::move(impl)));
}

namespace {

// Reads a store that cannot be written: first as an ordinary reader, then, when that needs a
// -shm index the folder cannot hold, as an immutable file.
OpenStatus LoadReadOnly(PrefsStore::Impl& impl, const fs::path& file) {
  OpenStatus status = impl.Connect(file, false, Access::ReadOnly);
  if (status.ok()) status = impl.Load();
  if (!status.ok() && status.outcome != OpenOutcome::Damaged) {
    status = impl.Connect(file, false, Access::Immutable);
    if (status.ok()) status = impl.Load();
  }
  // Nothing is written through this connection; the next change opens the file afresh.
  impl.upsert.reset();
  impl.db.reset();
  return status;
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::Open(const fs::path& folder) {
  const fs::path file = folder / kFileName;
  auto impl = std::make_unique<Impl>();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    log::Error("prefs: cannot create folder {} ({}); preferences will not outlive this run", folder.string(),
               ec.message());
    impl->file = file;
    return std::unique_ptr<PrefsStore>(new PrefsStore(std::move(impl)));
  }

  // A folder or a socket where the file should be can never be opened: it is in the way as
  // surely as a damaged file is.
  const fs::file_status found = fs::status(file, ec);
  OpenStatus status;
  if (fs::exists(found) && !fs::is_regular_file(found)) {
    status = {OpenOutcome::Damaged, "it is not a regular file", SQLITE_CANTOPEN};
  } else {
    status = impl->Connect(file, false, Access::ReadWrite);
    if (status.ok()) status = impl->Load();
  }
  if (status.ok()) return std::unique_ptr<PrefsStore>(new PrefsStore(std::move(impl)));

  if (status.outcome == OpenOutcome::ReadOnly) {
    const OpenStatus read = LoadReadOnly(*impl, file);
    if (read.ok()) {
      log::Warn("prefs: {} is read-only; the saved progress shows, but changes last only for this run",
                file.string());
      impl->readOnly = true;
      return std::unique_ptr<PrefsStore>(new PrefsStore(std::move(impl)));
    }
    status = read;
  }
  impl->upsert.reset();
  impl->db.reset();  // closes the file before it is renamed
  impl->values.clear();

  if (status.outcome == OpenOutcome::Damaged) {
    const fs::path target = DamagedStoreName(file);
    std::string moveError;
    if (!MoveDamagedStore(file, target, moveError)) {
      log::Error(
          "prefs: {} is unreadable ({}) and could not be moved aside to {} ({}); preferences will "
          "not outlive this run",
          file.string(), status.reason, target.string(), moveError);
      return OpenInMemory();
    }
    log::Warn("prefs: {} was unreadable ({}); moved it aside to {} and started a fresh store", file.string(),
              status.reason, target.string());
    status = impl->Connect(file, false, Access::ReadWrite);
    if (status.ok()) status = impl->Load();
    if (status.ok()) return std::unique_ptr<PrefsStore>(new PrefsStore(std::move(impl)));
    impl->upsert.reset();
    impl->db.reset();
    impl->values.clear();
  }

  // Kept as a file store with nothing open: every change tries the file again, and the
  // first that fails tells the player.
  log::Error("prefs: cannot use {} ({}); preferences will not outlive this run unless it becomes writable",
             file.string(), status.reason);
  impl->file = file;
  return std::unique_ptr<PrefsStore>(new PrefsStore(std::move(impl)));
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
  return GetIntInRange(key, defaultValue, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

int PrefsStore::GetIntInRange(std::string_view key, int defaultValue, int lo, int hi) const {
  const auto found = impl_->values.find(key);
  if (found == impl_->values.end()) return defaultValue;
  const Entry& entry = found->second;
  if (!entry.integer) {
    impl_->WarnOnce(key,
                    fmt::format("value of '{}' is not an integer; using the default {}", key, defaultValue));
    return defaultValue;
  }
  if (entry.value < lo || entry.value > hi) {
    const int clamped = static_cast<int>(std::clamp<int64_t>(entry.value, lo, hi));
    impl_->WarnOnce(
        key, fmt::format("stored '{}' = {} is outside {}..{}; using {}", key, entry.value, lo, hi, clamped));
    return clamped;
  }
  return static_cast<int>(entry.value);
}

bool PrefsStore::HasKey(std::string_view key) const { return impl_->values.find(key) != impl_->values.end(); }

bool PrefsStore::SetInt(std::string_view key, int value) {
  const IntWrite write{key, value};
  return SetInts(std::span<const IntWrite>(&write, 1));
}

bool PrefsStore::SetInts(std::span<const IntWrite> writes) {
  for (const IntWrite& w : writes) {
    auto found = impl_->values.find(w.key);
    if (found == impl_->values.end()) {
      found = impl_->values.emplace(std::string(w.key), Entry{}).first;
    }
    found->second = Entry{w.value, true};
    auto& unsaved = impl_->unsaved;
    if (std::find(unsaved.begin(), unsaved.end(), w.key) == unsaved.end()) unsaved.emplace_back(w.key);
  }
  return impl_->Commit();
}

const fs::path& PrefsStore::file() const { return impl_->file; }

bool PrefsStore::readOnly() const { return impl_->readOnly; }

void PrefsStore::SetWriteObserver(WriteObserver observer) { impl_->observer = std::move(observer); }

void PrefsStore::SetSaveProblemObserver(SaveProblemObserver observer) {
  impl_->problemObserver = std::move(observer);
}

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
