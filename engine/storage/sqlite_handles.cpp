/*
 * Closes connections, words failed calls and runs one-off set-up statements for the SQLite stores.
 */
#include "engine/storage/sqlite_handles.h"

#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine::sqlite {

void DatabaseCloser::operator()(sqlite3* db) const {
  const int rc = sqlite3_close(db);
  if (rc != SQLITE_OK) log::Error("sqlite3_close failed: {}", sqlite3_errmsg(db));
}

std::string Describe(const char* call, sqlite3* db, int rc) {
  // Without a connection there is no message to ask it for, so the generic text for the code is
  // used.
  const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return fmt::format("{} failed: {} (code {})", call, message, rc);
}

int Run(sqlite3* db, const char* sql, std::string* firstColumn, const char*& failedCall) {
  sqlite3_stmt* raw = nullptr;
  const int prepared = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  // Owns the statement before the result is checked, so every return below finalizes it.
  const Statement statement(raw);
  if (prepared != SQLITE_OK) {
    failedCall = "sqlite3_prepare_v2";
    return prepared;
  }
  for (bool first = true;; first = false) {
    const int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_DONE) return SQLITE_OK;
    if (rc != SQLITE_ROW) {
      failedCall = "sqlite3_step";
      return rc;
    }
    // Later rows are stepped through unread; a NULL column gives an empty string, and no rows at
    // all leave firstColumn as it was.
    if (first && firstColumn != nullptr) {
      const unsigned char* text = sqlite3_column_text(statement.get(), 0);
      *firstColumn = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
  }
}

}  // namespace engine::sqlite
