/*
 * Each raiser forwards to one delegate of a single hub that is built on first use. The handlers
 * run inside the Call, so the raiser continues only once they have returned.
 */
#include "game/foundation/event_manager.h"

// Null before any dynamic initialiser runs, so GetInstance also works from one.
EventManager* EventManager::instance = nullptr;

EventManager* EventManager::GetInstance() {
  if (instance == nullptr) instance = new EventManager();
  return instance;
}

void EventManager::CallPlayBtn() { OnPlayClicked.Raise(); }
void EventManager::CallCharacterShop() { OnCharacterShopOpen.Raise(); }
void EventManager::CallCharacterShopClosed() { OnCharacterShopClosed.Raise(); }
void EventManager::CallCoinShop() { OnCoinShop.Raise(); }
void EventManager::CallCoinShopClosed() { OnCoinShopClosed.Raise(); }
void EventManager::CallSetting() { OnSetting.Raise(); }
void EventManager::CallSettingClosed() { OnSettingClosed.Raise(); }
void EventManager::CallPause() { OnPause.Raise(); }
void EventManager::CallPauseClosed() { OnPauseClosed.Raise(); }
void EventManager::CallTutorial() { OnTutorial.Raise(); }
void EventManager::CallTutorialClose() { OnTutorialClose.Raise(); }
void EventManager::CallChangeCharacter() { OnChangeCharacter.Raise(); }
void EventManager::CallCoinAmountChange() { OnChangeCoinAmt.Raise(); }
// Only a view is passed on: a handler that keeps the message must copy its text.
void EventManager::CallToast(std::string_view message) { OnToast.Raise(message); }
