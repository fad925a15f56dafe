#include "platform/advertising_desktop.h"

#include <array>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "platform/video_spot.h"

namespace platform {
namespace {

constexpr std::array<std::pair<AdsMode, std::string_view>, 6> kModes{{
    {AdsMode::House, "house"},
    {AdsMode::None, "none"},
    {AdsMode::Fail, "fail"},
    {AdsMode::Skip, "skip"},
    {AdsMode::Finish, "finish"},
    {AdsMode::Instant, "instant"},
}};

std::string_view ResultName(ShowResult r) {
  switch (r) {
    case ShowResult::Failed: return "failed";
    case ShowResult::Skipped: return "skipped";
    case ShowResult::Finished: return "finished";
  }
  return "failed";
}

}  // namespace

std::string_view AdsModeName(AdsMode mode) {
  for (const auto& [m, name] : kModes)
    if (m == mode) return name;
  return "none";
}

std::optional<AdsMode> ParseAdsMode(std::string_view name) {
  for (const auto& [m, n] : kModes)
    if (n == name) return m;
  return std::nullopt;
}

AdsTiming AdsTiming::For(AdsMode mode) {
  if (mode == AdsMode::Instant) return AdsTiming{0.0f, 0.0f, 0.0f};
  return AdsTiming{};
}

AdvertisingDesktop::AdvertisingDesktop(AdsMode mode) : AdvertisingDesktop(mode, AdsTiming::For(mode)) {}

AdvertisingDesktop::AdvertisingDesktop(AdsMode mode, AdsTiming timing) : mode_(mode), timing_(timing) {}

AdvertisingDesktop::~AdvertisingDesktop() {
  if (spot_) spot_->Detach();
}

void AdvertisingDesktop::Initialize(std::string_view gameId, bool testMode) {
  if (initialized_) return;
  initialized_ = true;
  gameId_ = std::string(gameId);
  testMode_ = testMode;
  if (mode_ == AdsMode::None) {
    engine::log::Info("advertising: videos are off (--ads none); every video button says none is available");
    return;
  }
  if (gameId_.empty()) {
    engine::log::Warn("advertising: no game id in settings.json (ads.gameId), so no video will load");
    return;
  }
  engine::log::Info("advertising: desktop video network, game id '{}'{}, mode {}", gameId_,
                    testMode_ ? ", test mode" : "", AdsModeName(mode_));
  StartLoading();
  EnsureSpot();
}

void AdvertisingDesktop::StartLoading() {
  phase_ = Phase::Loading;
  loadLeft_ = timing_.loadSeconds;
}

bool AdvertisingDesktop::IsReady(std::string_view placementId) const {
  // The clock that loads videos runs on the spot's node; a new world needs a new one.
  if (phase_ != Phase::Off) EnsureSpot();
  const bool ready = phase_ == Phase::Ready;
  engine::TraceEvent("ad").Str("placement", placementId).Str("what", "ready").Bool("ready", ready);
  return ready;
}

bool AdvertisingDesktop::IsShowing() const {
  if (phase_ == Phase::Showing || phase_ == Phase::Failing) return true;
  return closedOnce_ && closedFrame_ == engine::Time::frameCount();
}

void AdvertisingDesktop::Show(std::string_view placementId) {
  if (phase_ == Phase::Showing || phase_ == Phase::Failing) {
    // A second tap, or a second button, while one video runs: the running one decides.
    engine::log::Debug("advertising: '{}' asked for while a video is showing; ignored", placementId);
    return;
  }
  if (phase_ != Phase::Ready) {
    engine::log::Warn("advertising: '{}' shown before a video was ready; it fails", placementId);
    placement_ = std::string(placementId);
    phase_ = Phase::Failing;
    return;
  }
  placement_ = std::string(placementId);
  engine::TraceEvent("ad").Str("placement", placement_).Str("what", "show");
  if (mode_ == AdsMode::Fail) {
    // The network loses the video as it starts: nothing covers the game, the failure is told
    // at the player's next update, never inside Show, as a real network's would be.
    phase_ = Phase::Failing;
    return;
  }
  VideoSpot* spot = EnsureSpot();
  if (!spot) {
    engine::log::Error("advertising: no world to show '{}' in", placementId);
    phase_ = Phase::Failing;
    return;
  }
  VideoSpot::Play play;
  play.seconds = timing_.spotSeconds;
  play.closeAfter = timing_.closeAfterSeconds;
  play.testMode = testMode_;
  switch (mode_) {
    case AdsMode::House: play.ending = VideoSpot::Ending::Viewer; break;
    case AdsMode::Skip: play.ending = VideoSpot::Ending::SkipItself; break;
    case AdsMode::Finish:
    case AdsMode::Instant: play.ending = VideoSpot::Ending::PlayThrough; break;
    case AdsMode::None:
    case AdsMode::Fail: break;
  }
  phase_ = Phase::Showing;
  spot->Open(play);
}

void AdvertisingDesktop::Tick(float unscaledSeconds) {
  switch (phase_) {
    case Phase::Loading:
      loadLeft_ -= unscaledSeconds;
      if (loadLeft_ <= 0.0f) phase_ = Phase::Ready;
      break;
    case Phase::Failing: Finish(ShowResult::Failed); break;
    case Phase::Off:
    case Phase::Ready:
    case Phase::Showing: break;
  }
}

void AdvertisingDesktop::SpotClosed(ShowResult result) {
  if (phase_ != Phase::Showing) return;
  Finish(result);
}

void AdvertisingDesktop::Finish(ShowResult result) {
  // The next video starts loading before anyone hears of this one, so a listener that asks
  // at once gets a true answer, and a listener added meanwhile hears the next show.
  StartLoading();
  closedOnce_ = true;
  closedFrame_ = engine::Time::frameCount();
  const std::string placement = std::move(placement_);
  placement_.clear();
  engine::TraceEvent("ad")
      .Str("placement", placement)
      .Str("what", "result")
      .Str("result", ResultName(result));
  NotifyFinished(placement, result);
}

void AdvertisingDesktop::SpotGone(const VideoSpot* spot) {
  if (spot != spot_) return;
  spot_ = nullptr;
  // The world went with the video on screen: nobody is left to hear of it.
  if (phase_ == Phase::Showing) {
    engine::log::Warn("advertising: the world closed during a video; it ends unheard");
    StartLoading();
  }
}

VideoSpot* AdvertisingDesktop::EnsureSpot() const {
  if (spot_ && spot_->world() == engine::World::Current()) return spot_;
  engine::World* world = engine::World::Current();
  if (!world) return nullptr;
  engine::Node* node = world->CreateNode(std::string(VideoSpot::kNodeName));
  world->DontDestroyOnLoad(node);
  spot_ = node->AddComponent<VideoSpot>(const_cast<AdvertisingDesktop*>(this));
  return spot_;
}

}  // namespace platform
