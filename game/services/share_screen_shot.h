#pragma once
// ShareScreenShot: the share button's own capture-and-share. It captures the screen at the
// end of the frame into a new time-stamped file in the app data folder and shares it through
// the platform share sheet with a text naming the player's level and the store link. One
// share at a time: a press while one is under way only clicks. A failed capture or write is
// logged once and ends the share, leaving the button ready for the next press.
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace platform {
class NativeShare;
}

class ShareScreenShot : public engine::Behaviour<ShareScreenShot> {
 public:
  static constexpr const char* kGameName = "Vorlintz 3D";

  // ---- authored ----
  std::string storeLink;  // setting: the game's store page

  // The local time a share is stamped with (tests hold it still).
  std::function<std::time_t()> clock = [] { return std::time(nullptr); };

  // ---- state ----
  bool isProcessing = false;

  void ShareScreen();

  // The five-line share text for `level`.
  std::string ShareText(int level) const;
  // yyyy-MM-dd-HHmmss.png for the local time `now`.
  static std::string FileNameFor(std::time_t now);

  void Start() override;
  // A share cut short by the node going inactive can never finish; the button must not stay
  // blocked by it.
  void OnDisable() override { isProcessing = false; }

 private:
  engine::Routine CRTakeScreenShot();
  void Fail(const std::string& why);

  // Made in Start, so a copy of this behaviour makes its own.
  std::shared_ptr<platform::NativeShare> share_;
};
