#include "app/ui_autoplay.h"

#include "app/autoplay.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/ui/event_system.h"
#include "game/foundation/player_prefs_controller.h"
#include "game/screens/view_manager.h"

namespace app {

UiAutoplay::UiAutoplay(engine::World& world, const Autoplay* ballBot) : world_(world), ballBot_(ballBot) {}

bool UiAutoplay::Shown(const char* path) const {
  const engine::Node* n = world_.Find(path);
  return n && n->activeInHierarchy();
}

const char* UiAutoplay::Choose() const {
  // The system's sheets sit over the whole game: the bot signs in like a player and closes
  // any other sheet (platform/ names them GameServicesLocal::kSignInSheet and so on).
  if (Shown("Canvas/ServicesSignIn")) return "Canvas/ServicesSignIn/Card/SignIn";
  if (Shown("Canvas/ServicesAchievements")) return "Canvas/ServicesAchievements/Card/Close";
  if (Shown("Canvas/ServicesLeaderboards")) return "Canvas/ServicesLeaderboards/Card/Close";
  if (Shown("Canvas/ShareSheet")) return "Canvas/ShareSheet/Card/Close";
  // Overlays next: they sit on top of whatever screen is under them.
  if (Shown("Canvas/Tutorial")) return "Canvas/Tutorial/Panel/Close";
  if (Shown("Canvas/Pause")) return "Canvas/Pause/Panel/Resume";
  if (Shown("Canvas/CoinShop")) return "Canvas/CoinShop/Panel/Close";
  if (Shown("Canvas/Settings")) return "Canvas/Settings/Panel/Close";
  if (Shown("Canvas/CharacterShop")) return "Canvas/CharacterShop/Panel/Close";
  if (Shown("Canvas/Ingame/Revive")) {
    return PlayerPrefsController::GetCurrency() >= kContinueCost ? "Canvas/Ingame/Revive/Continue"
                                                                 : "Canvas/Ingame/Revive/Close";
  }
  if (Shown("Canvas/Ingame/End")) return "Canvas/Ingame/End/Replay";
  if (Shown("Canvas/Home") && world_.activeScene() == "Home") return "Canvas/Home/Play";
  return nullptr;
}

void UiAutoplay::Poll() {
  const ViewManager* director = ViewManager::Instance();
  const char* choice = nullptr;
  if (director && !director->sceneChangeInProgress() && !(ballBot_ && ballBot_->holding())) choice = Choose();
  if (!choice) {
    target_.clear();
    return;
  }
  const double now = engine::Time::unscaledTime();
  if (target_ != choice) {
    target_ = choice;
    targetSince_ = now;
    return;
  }
  if (now - targetSince_ < kLookTime) return;

  const auto result = engine::EventSystem::ClickAt(world_.Find(target_));
  if (result != engine::EventSystem::ClickResult::Queued) {
    // An animation may still cover it or hold its input; the next frame tries again.
    engine::log::Debug("autoplay: {} not tapped yet: {}", target_, engine::EventSystem::Describe(result));
    return;
  }
  engine::TraceEvent("tap").Str("control", target_);
  ++taps_;
  // The same control again only after another look: a tap that changed nothing (the scene is
  // slow to go) must not turn into hammering.
  targetSince_ = now;
}

}  // namespace app
