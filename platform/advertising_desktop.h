#pragma once
// AdvertisingDesktop: the advertising service on a desktop machine, where no video network is
// linked in. It initialises (and says so once in the log), never has a video ready, and
// answers a Show with a failed outcome, so every caller takes its "no video" path.
#include <string>

#include "platform/advertising.h"

namespace platform {

class AdvertisingDesktop : public Advertising {
 public:
  bool IsInitialized() const override { return initialized_; }
  void Initialize(std::string_view gameId, bool testMode) override;
  bool IsReady(std::string_view /*placementId*/) const override { return false; }
  void Show(std::string_view placementId) override;

 private:
  bool initialized_ = false;
};

}  // namespace platform
