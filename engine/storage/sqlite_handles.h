#pragma once
// What every SQLite store of the game (the preferences, the desktop game-services client)
// holds its connection and statements in, how it words a failed call, and the runner for its
// one-off set-up statements. Included only by the stores' own .cpp files.
#include <memory>
#include <string>

#include <sqlite3.h>

namespace engine::sqlite {

struct DatabaseCloser {
  void operator()(sqlite3* db) const;
};
struct StatementFinalizer {
  // sqlite3_finalize only repeats the error of the last step, which was reported there.
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// "<call> failed: <SQLite's message> (code <rc>)".
std::string Describe(const char* call, sqlite3* db, int rc);

// Runs one statement to completion; the first column of its first row lands in firstColumn.
// Returns SQLITE_OK, or the failing result with `failedCall` naming the call that failed.
// Only for set-up: the per-call statements are prepared once and kept.
int Run(sqlite3* db, const char* sql, std::string* firstColumn, const char*& failedCall);

}  // namespace engine::sqlite
