#pragma once
// Persistent key-value preferences: integers under case-sensitive string keys, kept in an
// SQLite database (prefs.db) in the application's data folder. Everything is read once at
// open and served from memory afterwards; every write goes to memory and is committed at
// once in its own transaction (WAL, synchronous=FULL), so a value survives the process being
// killed at any moment after the write returns true.
//
// Failures never stop the game:
// - a store that cannot be opened, fails its integrity check or is not a regular file is
//   moved aside as prefs.db.corrupt-<timestamp> with one logged line and a fresh store
//   takes its place;
// - a read-only store is opened read-only, so the saved progress still shows;
// - a write that cannot be committed (full disk, read-only save) stays in memory for the
//   run and is retried with the next write; the first such failure is told once through
//   the save-problem observer, for the player.
#include <cstdint>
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
  // nothing can be written there, the store keeps its values in memory and says so.
  static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& folder);
  // A store that keeps nothing after the process ends (tests, tools).
  static std::unique_ptr<PrefsStore> OpenInMemory();
  ~PrefsStore();

  // A stored value outside the int range reads as the nearest int, with one warning
  // naming the key.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  // The stored value clamped to lo..hi (one warning naming the key the first time a value is
  // clamped); the default when the key is absent or does not hold an integer.
  int GetIntInRange(std::string_view key, int defaultValue, int lo, int hi) const;
  bool HasKey(std::string_view key) const;

  // True once the value is durable. False when it could not be written: it is still in
  // effect for this run (reads return it) and is written again with the next write.
  bool SetInt(std::string_view key, int value);

  struct IntWrite {
    std::string_view key;
    int value;
  };
  // Writes every value in one transaction: after a kill at any moment the file holds all of
  // them or none. Returns like SetInt: false means kept in memory and retried, all together.
  bool SetInts(std::span<const IntWrite> writes);

  // The database file; empty for an in-memory store.
  const std::filesystem::path& file() const;
  // Opened read-only: the saved values show, changes are kept for this run only.
  bool readOnly() const;

  // Told of every write after it is durable (the trace records preference writes).
  using WriteObserver = std::function<void(std::string_view key, int value)>;
  void SetWriteObserver(WriteObserver observer);
  // Told once per store, the first time a write cannot be made durable, with a sentence for
  // the player ("Progress can't be saved: the disk is full").
  using SaveProblemObserver = std::function<void(std::string_view message)>;
  void SetSaveProblemObserver(SaveProblemObserver observer);

  struct Impl;

 private:
  explicit PrefsStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The process-wide store that game code reads and writes, like a phone's preferences.
// Until a store is installed an in-memory one answers, so nothing ever dereferences null.
class Prefs {
 public:
  static void Install(std::unique_ptr<PrefsStore> store);
  static PrefsStore& Store();
  static int GetInt(std::string_view key, int defaultValue = 0) { return Store().GetInt(key, defaultValue); }
  static int GetIntInRange(std::string_view key, int defaultValue, int lo, int hi) {
    return Store().GetIntInRange(key, defaultValue, lo, hi);
  }
  static bool SetInt(std::string_view key, int value) { return Store().SetInt(key, value); }
  static bool SetInts(std::span<const PrefsStore::IntWrite> writes) { return Store().SetInts(writes); }
  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
};

// The folder where the game keeps its saves and screenshots (SDL's preference path for
// org "Kelvaro", app "Vorlintz3D"), unless overridden (--prefs DIR).
std::filesystem::path AppDataFolder();
void SetAppDataFolder(std::filesystem::path folder);

// The folder for what the game could make again but keeps to start sooner (its linked GL
// programs): $XDG_CACHE_HOME/vorlintz3d, else ~/.cache/vorlintz3d, on Linux; a "cache" folder
// in the app data folder elsewhere; empty (nothing kept) in the browser. --prefs does not move
// it: like the GL driver's own cache, it belongs to the machine rather than to a saved game.
std::filesystem::path CacheFolder();

}  // namespace engine
