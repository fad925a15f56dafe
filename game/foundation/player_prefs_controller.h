#pragma once
// The game's persistent values and the facade over them. Everything the game remembers is a
// 32-bit integer in the engine's preferences under one of these keys:
//   "DURNWICK_SAVED_LEVEL"  next level to play, from 1
//   "currency"              coin balance
//   "selected_type"         index of the selected character, from 0
//   "unlocked_type_<i>"     1 once character i (i >= 2) is bought; 0 and 1 are always unlocked
//   "SOUND_KEY" / "MUSIC_KEY"  0 = off, anything else = on (on when absent)
//   "VIBRATION_KEY"         exactly 1 = on (off when absent)
// Code that reads or writes these keys directly uses exactly these encodings.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/delegate.h"

// Holder of the saved-level key, shared by the level scene, the home and end screens and
// sharing. No state, no operations.
struct PlayerPrefsKey {
  static constexpr std::string_view SAVED_LEVEL_PPK = "DURNWICK_SAVED_LEVEL";
};

// Facade for the coin balance, character unlocks and selection, and the vibration setting.
// A scene behaviour that registers itself in `instance` when it wakes and writes the
// vibration default when it starts. It keeps no state: every operation goes to the store at
// the moment it is called, which is why the operations are static — they keep answering even
// after the facade's scene is gone, and `instance->X()` reads the same as `X()`.
class PlayerPrefsController : public engine::Behaviour<PlayerPrefsController> {
 public:
  static constexpr std::string_view Sound_PPK = "SOUND_KEY";
  static constexpr std::string_view Music_PPK = "MUSIC_KEY";
  static constexpr std::string_view Vibration_PPK = "VIBRATION_KEY";

  // The facade most recently woken; a later one replaces an earlier one.
  static inline PlayerPrefsController* instance = nullptr;
  // Told the amount by which the balance just changed (not the new balance) after every
  // successful debit or credit.
  static inline engine::Delegate<int> OnBalanceChanged;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The saved level as the game can play it: a stored value below 1 or past the int range
  // (a damaged or edited store) reads as the nearest playable level, with one warning.
  static int GetSavedLevel(int defaultLevel);
  // Never negative, whatever the store holds.
  static int GetCurrency();
  static void SetCurrency(int amt);
  // False, with nothing changed, when the balance is below amt.
  static bool DebitCurrency(int amt);
  // Never refuses; the balance saturates at the int range instead of wrapping around.
  static bool CreditCurrency(int amt);

  static int GetPlayerType();
  static void SetPlayerType(int index);
  static bool IsPlayerUnlock(int index);
  static void SetPlayerUnlock(int index);
  // Pays `price` and unlocks and selects character `index` in one durable write: after a kill
  // at any moment the store holds either the old balance with no unlock, or the new balance
  // with the unlock and the selection. False, with nothing changed, when the balance is below
  // the price. A store that cannot write keeps the purchase for the run and retries it.
  static bool BuyPlayer(int index, int price);

  static bool IsVibrationOn();
  static void SetVibration(int n);
};
