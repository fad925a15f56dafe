#pragma once
// ReviveViewController: the offer that follows a level attempt's first death — the coin
// balance, a continue for 10 coins, a continue by rewarded video, and giving up. A countdown
// in whole seconds from the level's ReviveWaitTime gives the offer a time limit: at zero the
// run ends as if the player had given up. The countdown stands still while the coin shop is
// open over the offer, while a video plays and while the game is in the background. Lives
// with the director (under the in-game view); shown by the in-game view.
#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class Text;
class UiImage;
}  // namespace engine
class RewardedAdButton;

class ReviveViewController : public engine::Behaviour<ReviveViewController> {
 public:
  static constexpr int kContinueCost = 10;

  // ---- authored ----
  // The countdown's number.
  engine::Text* reviveCountTxt = nullptr;
  engine::Text* coinAmtText = nullptr;
  // Optional: a ring around the number that empties with the time left.
  engine::UiImage* reviveCountRing = nullptr;

  // Called by the in-game view when it shows the offer: refreshes every coin display and
  // starts the countdown.
  void OnShow();
  // Hub handler of OnChangeCoinAmt while the offer is enabled.
  void UpdateCoinAmountText();
  // The pay-with-coins button: with 10 coins or more pays and continues, otherwise opens the
  // coin shop over the offer.
  void ContinueWithStars();
  // The give-up button.
  void CloseReviveViewBtn();

  // As the offer's rewarded-video button opens and closes its video, so the time spent
  // watching does not count against the offer.
  void SetVideoShowing(bool showing);

  // Seconds left on the countdown, and whether it is standing still.
  float secondsLeft() const { return secondsLeft_; }
  bool countdownHeld() const { return coinShopOpen_ || videoShowing_ || inBackground_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;
  void RemapReferences(const engine::Remap& remap) override;

 private:
  // A continue video of a button below this offer (and of no nearer offer).
  void OnContinueVideoShowing(RewardedAdButton& button, bool showing);
  void CoinShopOpened();
  void CoinShopClosed();
  void ShowSecondsLeft();
  engine::Routine CRReviveCountDown(float waitTime);

  float secondsLeft_ = 0.0f;
  float waitTime_ = 0.0f;
  bool coinShopOpen_ = false;
  bool videoShowing_ = false;
  bool inBackground_ = false;
  engine::RoutineHandle countdown_;
};
