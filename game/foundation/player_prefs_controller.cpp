#include "game/foundation/player_prefs_controller.h"

#include <cstdint>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "engine/storage/prefs_store.h"

namespace {

constexpr std::string_view kCurrencyKey = "currency";
constexpr std::string_view kSelectedTypeKey = "selected_type";
// The first two characters come with the game and have no unlock key.
constexpr int kAlwaysUnlockedCount = 2;
constexpr int kVibrationOn = 1;
constexpr int kUnlocked = 1;
constexpr int kFirstLevel = 1;

// "unlocked_type_<index>" in a buffer of its own: the shop asks for it on every page it shows,
// and from index 10 on the key no longer fits a short string's inline storage.
class UnlockKey {
 public:
  explicit UnlockKey(int index) {
    size_ = fmt::format_to_n(text_, sizeof(text_), "unlocked_type_{}", index).size;
  }
  operator std::string_view() const { return {text_, size_}; }

 private:
  char text_[32];  // the prefix and any int fit
  std::size_t size_ = 0;
};

// A balance that wrapped around would turn a rich player into a debtor: stop at the edge.
int ClampToInt(int64_t value) {
  constexpr int64_t lo = std::numeric_limits<int>::min();
  constexpr int64_t hi = std::numeric_limits<int>::max();
  return static_cast<int>(value < lo ? lo : (value > hi ? hi : value));
}

}  // namespace

void PlayerPrefsController::Awake() { instance = this; }

void PlayerPrefsController::Start() {
  // Only when absent, so a player who switched vibration off keeps it off.
  if (!engine::Prefs::HasKey(Vibration_PPK)) engine::Prefs::SetInt(Vibration_PPK, kVibrationOn);
}

void PlayerPrefsController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

int PlayerPrefsController::GetSavedLevel(int defaultLevel) {
  return engine::Prefs::GetIntInRange(PlayerPrefsKey::SAVED_LEVEL_PPK, defaultLevel, kFirstLevel,
                                      std::numeric_limits<int>::max());
}

int PlayerPrefsController::GetCurrency() {
  return engine::Prefs::GetIntInRange(kCurrencyKey, 0, 0, std::numeric_limits<int>::max());
}

void PlayerPrefsController::SetCurrency(int amt) { engine::Prefs::SetInt(kCurrencyKey, amt); }

bool PlayerPrefsController::DebitCurrency(int amt) {
  const int balance = GetCurrency();
  if (balance < amt) return false;
  // A negative amount passes the test above and credits; 64-bit keeps that from overflowing.
  const int updated = ClampToInt(int64_t{balance} - amt);
  SetCurrency(updated);
  // The change actually made: amt, unless the clamp above cut it short.
  OnBalanceChanged.Raise(static_cast<int>(int64_t{balance} - updated));
  return true;
}

bool PlayerPrefsController::CreditCurrency(int amt) {
  const int balance = GetCurrency();
  const int updated = ClampToInt(int64_t{balance} + amt);
  SetCurrency(updated);
  OnBalanceChanged.Raise(static_cast<int>(int64_t{updated} - balance));
  return true;
}

int PlayerPrefsController::GetPlayerType() { return engine::Prefs::GetInt(kSelectedTypeKey, 0); }

void PlayerPrefsController::SetPlayerType(int index) { engine::Prefs::SetInt(kSelectedTypeKey, index); }

bool PlayerPrefsController::IsPlayerUnlock(int index) {
  if (index >= 0 && index < kAlwaysUnlockedCount) return true;
  return engine::Prefs::GetInt(UnlockKey(index), 0) != 0;
}

void PlayerPrefsController::SetPlayerUnlock(int index) { engine::Prefs::SetInt(UnlockKey(index), kUnlocked); }

bool PlayerPrefsController::BuyPlayer(int index, int price) {
  const int balance = GetCurrency();
  if (balance < price) return false;
  const int updated = ClampToInt(int64_t{balance} - price);
  const UnlockKey unlockKey(index);
  const engine::PrefsStore::IntWrite writes[] = {
      {kCurrencyKey, updated}, {unlockKey, kUnlocked}, {kSelectedTypeKey, index}};
  // A batch the disk refuses is still in effect for this run (the store keeps it in memory,
  // retries it with the next write and tells the player once), so the purchase stands.
  engine::Prefs::SetInts(writes);
  OnBalanceChanged.Raise(static_cast<int>(int64_t{balance} - updated));
  return true;
}

bool PlayerPrefsController::IsVibrationOn() {
  return engine::Prefs::GetInt(Vibration_PPK, 0) == kVibrationOn;
}

void PlayerPrefsController::SetVibration(int n) { engine::Prefs::SetInt(Vibration_PPK, n); }
