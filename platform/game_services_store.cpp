/*
 * Keeps the sign-in flag, achievement states and scores in one SQLite file, through six statements
 * prepared at opening and reused afterwards. Open() falls back to an in-memory store when the file
 * cannot be used, so callers still get an object. The data methods share one pattern: give up if
 * the statement is missing, guard it with Using, bind, then step. Writes end in Step(), which logs
 * a failure or tells the observer of a success.
 */
#include "platform/game_services_store.h"

#include <limits>
#include <string>
#include <system_error>

#include <fmt/format.h>
#include <sqlite3.h>

#include "engine/core/log.h"
#include "engine/storage/damaged_store.h"
#include "engine/storage/sqlite_handles.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// How long SQLite waits on another connection's lock before it gives up with SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 2000;
constexpr const char* kSignedInKey = "signed_in";

// One self-contained file between writes (nothing to lose when it is moved aside), every
// write on disk when it returns.
constexpr const char* kSetUp[] = {
    "PRAGMA journal_mode=DELETE",
    "PRAGMA synchronous=FULL",
    "PRAGMA fullfsync=ON",
    "CREATE TABLE IF NOT EXISTS account (key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS achievements (id TEXT PRIMARY KEY, steps INTEGER NOT NULL, "
    "unlocked_at INTEGER)",
    "CREATE TABLE IF NOT EXISTS scores (leaderboard TEXT NOT NULL, score INTEGER NOT NULL, "
    "reported_at INTEGER NOT NULL)",
    // Every completed level adds a row; the table of the best stays a short index walk.
    "CREATE INDEX IF NOT EXISTS scores_by_rank ON scores (leaderboard, score DESC, reported_at)",
};
constexpr const char* kSelectAccount = "SELECT value FROM account WHERE key = ?1";
constexpr const char* kUpsertAccount =
    "INSERT INTO account (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kSelectAchievement = "SELECT steps, unlocked_at FROM achievements WHERE id = ?1";
// Both columns are overwritten, so the caller must pass the whole state; leaving out an earlier
// unlock date would erase it.
constexpr const char* kUpsertAchievement =
    "INSERT INTO achievements (id, steps, unlocked_at) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (id) DO UPDATE SET steps = excluded.steps, unlocked_at = excluded.unlocked_at";
constexpr const char* kInsertScore =
    "INSERT INTO scores (leaderboard, score, reported_at) VALUES (?1, ?2, ?3)";
// Equal scores rank by the earlier report and then by insertion, so the order does not vary
// between reads.
constexpr const char* kSelectBest =
    "SELECT score, reported_at FROM scores WHERE leaderboard = ?1 ORDER BY score DESC, reported_at ASC, "
    "rowid ASC LIMIT ?2";

using engine::sqlite::Database;
using engine::sqlite::Statement;

// Why the file could not be used decides its fate: a damaged one is moved aside, a healthy
// one behind a lock or a full disk is left alone.
enum class Outcome { Ready, Damaged, Unavailable };
// A default Status means success, which is why Run() can return Status{}.
struct Status {
  Outcome outcome = Outcome::Ready;
  std::string reason;
  bool ok() const { return outcome == Outcome::Ready; }
};

Status Failed(const char* call, sqlite3* db, int rc) {
  // Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB, 267, becomes 11,
  // SQLITE_CORRUPT.
  const int primary = rc & 0xff;
  // A table of this store with other columns fails to prepare (SQLITE_ERROR): as unusable as
  // a damaged file for the rest of the run.
  const bool damaged = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR;
  return {damaged ? Outcome::Damaged : Outcome::Unavailable, engine::sqlite::Describe(call, db, rc)};
}

Status Run(sqlite3* db, const char* sql, std::string* firstColumn = nullptr) {
  const char* call = nullptr;
  const int rc = engine::sqlite::Run(db, sql, firstColumn, call);
  return rc == SQLITE_OK ? Status{} : Failed(call, db, rc);
}

// SQLite takes the length as an int, so longer text is refused rather than cut by the cast. A null
// pointer would bind NULL instead of an empty string, hence the fallback. SQLITE_TRANSIENT makes
// SQLite copy the text, so the view need only last for this call.
int BindText(sqlite3_stmt* s, int index, std::string_view text) {
  if (text.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return SQLITE_TOOBIG;
  return sqlite3_bind_text(s, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                           SQLITE_TRANSIENT);
}

// Resets a statement (and its bindings) when a call is done with it, however it ends.
struct Using {
  sqlite3_stmt* s;
  explicit Using(sqlite3_stmt* statement) : s(statement) {}
  // A statement that has been stepped rejects new bindings until it is reset, and an unfinished
  // SELECT would keep its read lock on the file.
  ~Using() {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
  Using(const Using&) = delete;
  Using& operator=(const Using&) = delete;
};

}  // namespace

struct GameServicesStore::Impl {
  fs::path file;
  // Declared before the statements, so it is destroyed after them: they are finalized before the
  // connection closes.
  Database db;
  Statement selectAccount, upsertAccount, selectAchievement, upsertAchievement, insertScore, selectBest;
  std::function<void()> written;

  // Works in stages: open, check, set up, prepare. The first failure ends up in the returned
  // Status and the later stages are skipped, which leaves their statements null.
  Status Open(const fs::path& path, bool inMemory) {
    const std::string name = inMemory ? std::string(":memory:") : path.string();
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually provides a handle even when opening fails; taking it before the check lets
    // Failed() read its message and ensures that it is closed.
    db.reset(raw);
    if (opened != SQLITE_OK) return Failed("sqlite3_open_v2", db.get(), opened);
    // Stays empty for an in-memory store, which is how Step() chooses the name in its message.
    if (!inMemory) file = path;
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    // A file found on disk may be damaged or crafted.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Limits what SQL stored in the file's own schema, such as triggers and views, may call.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    Status status;
    if (!inMemory) {
      std::string verdict;
      // Damage found by the check comes back as text in a result row, not as an error code, so the
      // verdict has to be compared as well as the status.
      status = Run(db.get(), "PRAGMA quick_check(1)", &verdict);
      if (status.ok() && verdict != "ok")
        status = {Outcome::Damaged, "PRAGMA quick_check reported: " + verdict};
    }
    // SQLite can open a write-protected file read-only although read-write was asked for; without
    // this test the trouble would surface only at a write.
    if (status.ok() && sqlite3_db_readonly(db.get(), "main") == 1)
      status = {Outcome::Unavailable, "the file is read-only"};
    for (const char* sql : kSetUp) {
      if (!status.ok()) break;
      // An in-memory database has no journal file to delete.
      if (inMemory && std::string_view(sql).starts_with("PRAGMA journal_mode")) continue;
      status = Run(db.get(), sql);
    }
    // Preparing resolves table and column names, so it has to follow the set-up that creates the
    // tables.
    const std::pair<const char*, Statement*> statements[] = {
        {kSelectAccount, &selectAccount},
        {kUpsertAccount, &upsertAccount},
        {kSelectAchievement, &selectAchievement},
        {kUpsertAchievement, &upsertAchievement},
        {kInsertScore, &insertScore},
        {kSelectBest, &selectBest},
    };
    for (const auto& [sql, out] : statements) {
      if (!status.ok()) break;
      sqlite3_stmt* prepared = nullptr;
      const int rc = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
      // A failed prepare yields null, the value the data methods test for.
      out->reset(prepared);
      if (rc != SQLITE_OK) status = Failed("sqlite3_prepare_v3", db.get(), rc);
    }
    return status;
  }

  // Runs a write.
  bool Step(sqlite3_stmt* s, const char* what) const {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
      // No explicit transaction is open, so a write that has finished with SQLITE_DONE is already
      // committed when the observer hears of it.
      if (written) written();
      return true;
    }
    engine::log::Error("game services store {}: {} failed: {} (code {})",
                       file.empty() ? std::string("(in memory)") : file.string(), what,
                       sqlite3_errmsg(db.get()), rc);
    return false;
  }
};

GameServicesStore::GameServicesStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GameServicesStore::~GameServicesStore() = default;

// Returns a store even if the set-up failed; methods whose statement is missing then give defaults
// or false.
std::unique_ptr<GameServicesStore> GameServicesStore::OpenInMemory() {
  auto impl = std::make_unique<Impl>();
  const Status status = impl->Open({}, true);
  if (!status.ok()) engine::log::Error("game services store: in-memory store failed: {}", status.reason);
  return std::unique_ptr<GameServicesStore>(new GameServicesStore(std::move(impl)));
}

// Tries the file, then a fresh file if the first was damaged and could be moved, and finally
// memory. A file that is merely unavailable is not moved. Each fall back to memory is logged as an
// error, because what is saved there ends with the run.
std::unique_ptr<GameServicesStore> GameServicesStore::Open(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  const fs::path file = folder / kFileName;
  if (ec) {
    engine::log::Error(
        "game services store: cannot create folder {} ({}); sign-in and reports will not outlive "
        "this run",
        folder.string(), ec.message());
    return OpenInMemory();
  }
  auto impl = std::make_unique<Impl>();
  Status status = impl->Open(file, false);
  if (status.ok()) return std::unique_ptr<GameServicesStore>(new GameServicesStore(std::move(impl)));
  impl.reset();  // closes the file before it is renamed

  if (status.outcome == Outcome::Damaged) {
    const fs::path target = engine::DamagedStoreName(file);
    std::string moveError;
    // Without a successful move, a second attempt would meet the same damaged file, so memory is
    // used straight away.
    if (!engine::MoveDamagedStore(file, target, moveError)) {
      engine::log::Error(
          "game services store: {} is unreadable ({}) and could not be moved aside ({}); sign-in "
          "and reports will not outlive this run",
          file.string(), status.reason, moveError);
      return OpenInMemory();
    }
    engine::log::Warn("game services store: {} was unreadable ({}); moved it aside to {} and started afresh",
                      file.string(), status.reason, target.string());
    impl = std::make_unique<Impl>();
    // Creates a new file under the old name. If this fails too, there is no second move; control
    // drops to the in-memory fallback with the new reason.
    status = impl->Open(file, false);
    if (status.ok()) return std::unique_ptr<GameServicesStore>(new GameServicesStore(std::move(impl)));
    impl.reset();
  }
  engine::log::Error("game services store: cannot use {} ({}); sign-in and reports will not outlive this run",
                     file.string(), status.reason);
  return OpenInMemory();
}

// No row yet, a missing statement and a failed read all count as signed out.
bool GameServicesStore::signedIn() const {
  sqlite3_stmt* s = impl_->selectAccount.get();
  if (!s) return false;
  Using use(s);
  if (BindText(s, 1, kSignedInKey) != SQLITE_OK) return false;
  const int rc = sqlite3_step(s);
  return rc == SQLITE_ROW && sqlite3_column_int(s, 0) != 0;
}

bool GameServicesStore::SetSignedIn(bool signedIn) {
  sqlite3_stmt* s = impl_->upsertAccount.get();
  if (!s) return false;
  Using use(s);
  if (BindText(s, 1, kSignedInKey) != SQLITE_OK || sqlite3_bind_int(s, 2, signedIn ? 1 : 0) != SQLITE_OK)
    return false;
  return impl_->Step(s, "saving the sign-in");
}

// An id never saved and a failed read look alike to the caller: both give a default state.
GameServicesStore::AchievementState GameServicesStore::Achievement(std::string_view id) const {
  AchievementState state;
  sqlite3_stmt* s = impl_->selectAchievement.get();
  if (!s) return state;
  Using use(s);
  if (BindText(s, 1, id) != SQLITE_OK) return state;
  if (sqlite3_step(s) != SQLITE_ROW) return state;
  state.steps = sqlite3_column_int(s, 0);
  // NULL means still locked. Read as an integer it would be 0, which would pass for an unlock in
  // 1970.
  if (sqlite3_column_type(s, 1) == SQLITE_INTEGER) state.unlockedAt = sqlite3_column_int64(s, 1);
  return state;
}

bool GameServicesStore::SaveAchievement(std::string_view id, const AchievementState& state) {
  sqlite3_stmt* s = impl_->upsertAchievement.get();
  if (!s) return false;
  Using use(s);
  // rc carries the first failure past the remaining binds, so a partly bound row is never written.
  int rc = BindText(s, 1, id);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, state.steps);
  if (rc == SQLITE_OK)
    rc = state.unlockedAt ? sqlite3_bind_int64(s, 3, *state.unlockedAt) : sqlite3_bind_null(s, 3);
  if (rc != SQLITE_OK) return false;
  return impl_->Step(s, "saving an achievement");
}

// A plain insert: reporting the same score twice keeps two rows, and both can appear in the table.
bool GameServicesStore::AddScore(std::string_view leaderboardId, int64_t score, int64_t reportedAt) {
  sqlite3_stmt* s = impl_->insertScore.get();
  if (!s) return false;
  Using use(s);
  int rc = BindText(s, 1, leaderboardId);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int64(s, 2, score);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int64(s, 3, reportedAt);
  if (rc != SQLITE_OK) return false;
  return impl_->Step(s, "saving a score");
}

// SQLite reads a negative limit as no limit, and 0 gives no rows.
std::vector<GameServicesStore::ScoreEntry> GameServicesStore::BestScores(std::string_view leaderboardId,
                                                                         int limit) const {
  std::vector<ScoreEntry> rows;
  sqlite3_stmt* s = impl_->selectBest.get();
  if (!s) return rows;
  Using use(s);
  if (BindText(s, 1, leaderboardId) != SQLITE_OK || sqlite3_bind_int(s, 2, limit) != SQLITE_OK) return rows;
  // The loop ends on an error just as it does after the last row, so rows read up to then are
  // still returned.
  while (sqlite3_step(s) == SQLITE_ROW)
    rows.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1)});
  return rows;
}

const fs::path& GameServicesStore::file() const { return impl_->file; }

// Replaces any earlier observer; an empty function switches the notices off, since Step() tests it
// before calling.
void GameServicesStore::SetWriteObserver(std::function<void()> observer) {
  impl_->written = std::move(observer);
}

}  // namespace platform
