#pragma once
// EventManager: the global publish/subscribe hub through which screens, shops, the audio
// player and the home-scene ball tell each other that something happened, without knowing who
// listens. Created by the first GetInstance() call and never destroyed, so its handler lists
// outlive every scene; subscribers add themselves when enabled and remove the same handlers
// when disabled:
//
//   EventManager::GetInstance()->OnPause.Add<&SoundManager::PauseMusic>(this);
//   EventManager::GetInstance()->OnPause.Remove<&SoundManager::PauseMusic>(this);
//
// Only OnToast carries a payload (the message). A raise calls the handlers subscribed when it began,
// in subscription order; a handler that throws ends the raise and the exception reaches the
// raiser. Main thread only.
#include <string_view>

#include "engine/core/delegate.h"

class EventManager {
 public:
  // Handler types, one per event. They are the hub's own names: `CoinShop` here is the
  // handler type of OnCoinShop, not the coin shop screen.
  using PlayClicked = engine::Delegate<>;
  using CharacterShop = engine::Delegate<>;
  using CharacterShopClosed = engine::Delegate<>;
  using CoinShop = engine::Delegate<>;
  using CoinShopClosed = engine::Delegate<>;
  using Setting = engine::Delegate<>;
  using SettingClosed = engine::Delegate<>;
  using Pause = engine::Delegate<>;
  using PauseClosed = engine::Delegate<>;
  using Tutorial = engine::Delegate<>;
  using TutorialClose = engine::Delegate<>;
  using ChangeCharacter = engine::Delegate<>;
  using ChangeCoinAmt = engine::Delegate<>;
  // A message for the banner, from a part of the game that does not hold the banner (the
  // services report to the screens this way).
  using ToastAsked = engine::Delegate<std::string_view>;

  // The hub, created on the first call.
  static EventManager* GetInstance();

  EventManager(const EventManager&) = delete;
  EventManager& operator=(const EventManager&) = delete;

  PlayClicked OnPlayClicked;
  CharacterShop OnCharacterShopOpen;
  CharacterShopClosed OnCharacterShopClosed;
  CoinShop OnCoinShop;
  CoinShopClosed OnCoinShopClosed;
  Setting OnSetting;
  SettingClosed OnSettingClosed;
  Pause OnPause;
  PauseClosed OnPauseClosed;
  Tutorial OnTutorial;
  TutorialClose OnTutorialClose;
  ChangeCharacter OnChangeCharacter;
  ChangeCoinAmt OnChangeCoinAmt;
  ToastAsked OnToast;

  // Raisers. Their names are the ones callers use, which do not all follow the event names.
  void CallPlayBtn();
  void CallCharacterShop();
  void CallCharacterShopClosed();
  void CallCoinShop();
  void CallCoinShopClosed();
  void CallSetting();
  void CallSettingClosed();
  void CallPause();
  void CallPauseClosed();
  void CallTutorial();
  void CallTutorialClose();
  void CallChangeCharacter();
  void CallCoinAmountChange();
  void CallToast(std::string_view message);

 private:
  EventManager() = default;
  ~EventManager() = default;

  // Deliberately leaked: subscribers from persistent nodes may still unsubscribe while the
  // process shuts down, after any static hub object would already be gone.
  static EventManager* instance;
};
