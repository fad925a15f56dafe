#pragma once
// Persistent key-value preferences: 32-bit integers under case-sensitive string keys, kept
// in an SQLite database (prefs.db) in the application's data folder. Every write is durable
// when SetInt returns (its own transaction, synchronous=FULL), so a value survives the
// process being killed at any moment afterwards. A store that cannot be opened or fails its
// integrity check is moved aside as prefs.db.corrupt-<timestamp> with one logged line and a
// fresh store takes its place: the game goes on with defaults instead of refusing to start.
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class PrefsStore {
 public:
  // Opens (or creates) <folder>/prefs.db, creating the folder if needed. Never fails: when
  // the folder cannot be written either, the store lives in memory and says so in the log.
  static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& folder);
  // A store that keeps nothing after the process ends (tests, tools).
  static std::unique_ptr<PrefsStore> OpenInMemory();
  ~PrefsStore();

  int GetInt(std::string_view key, int defaultValue = 0) const;
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;

  struct IntWrite {
    std::string_view key;
    int value;
  };
  // Writes every value in one transaction: after a kill at any moment the store holds all of
  // them or none. True once they are durable; false (logged) when none was kept.
  bool SetInts(std::span<const IntWrite> writes);

  const std::filesystem::path& file() const;  // empty for an in-memory store

  // Told of every write after it is durable (the trace records preference writes).
  using WriteObserver = std::function<void(std::string_view key, int value)>;
  void SetWriteObserver(WriteObserver observer);

  struct Impl;

 private:
  explicit PrefsStore(std::unique_ptr<Impl> impl);
  bool Upsert(std::string_view key, int value);
  std::unique_ptr<Impl> impl_;
};

// The process-wide store that game code reads and writes, like a phone's preferences.
// Until a store is installed an in-memory one answers, so nothing ever dereferences null.
class Prefs {
 public:
  static void Install(std::unique_ptr<PrefsStore> store);
  static PrefsStore& Store();
  static int GetInt(std::string_view key, int defaultValue = 0) { return Store().GetInt(key, defaultValue); }
  static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static bool SetInts(std::span<const PrefsStore::IntWrite> writes) { return Store().SetInts(writes); }
};

// The folder where the game keeps its saves and screenshots (SDL's preference path for
// org "Kelvaro", app "Vorlintz3D"), unless overridden (--prefs DIR).
std::filesystem::path AppDataFolder();
void SetAppDataFolder(std::filesystem::path folder);

}  // namespace engine
