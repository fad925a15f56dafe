#include "platform/advertising_desktop.h"

#include "engine/core/log.h"

namespace platform {

void AdvertisingDesktop::Initialize(std::string_view gameId, bool testMode) {
  initialized_ = true;
  engine::log::Info(
      "advertising: no video network on this platform (game id '{}'{}); rewarded videos are never ready",
      gameId, testMode ? ", test mode" : "");
}

void AdvertisingDesktop::Show(std::string_view placementId) {
  engine::log::Warn("advertising: '{}' was shown although no video is ready here", placementId);
  NotifyFinished(placementId, ShowResult::Failed);
}

}  // namespace platform
