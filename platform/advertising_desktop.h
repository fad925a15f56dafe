#pragma once
// AdvertisingDesktop: the video network of a desktop build. It behaves the way the phone
// networks do, so the game's reward paths run for real: it initialises with the game id,
// loads a video that becomes ready after a short load time, shows it full screen over the
// game (a spot the engine draws: the tower, a ball, a title card, a countdown), and tells
// every listener once, after the video has closed, whether it was finished, skipped or
// failed; then it loads the next one.
//
// The mode says how shows end: `house` lets the viewer decide (the close control appears
// after a few seconds and gives Skipped, playing to the end gives Finished), `none` never has
// a video, `fail`, `skip` and `finish` end every show that way, and `instant` finishes every
// show one frame after it opened, with no load time, for headless runs and bots.
//
// The show itself lives in the current world, on a persistent node ("AdPlayer") the service
// makes when it first needs it and makes again in a later world. One per process, as
// Advertising::Get() hands it out.
#include <optional>
#include <string>
#include <string_view>

#include "platform/advertising.h"

namespace platform {

class VideoSpot;

enum class AdsMode { House, None, Fail, Skip, Finish, Instant };

// The mode's name on the command line and in settings.json, and back.
std::string_view AdsModeName(AdsMode mode);
std::optional<AdsMode> ParseAdsMode(std::string_view name);
// The accepted names, for messages.
inline constexpr std::string_view kAdsModeNames = "house, none, fail, skip, finish, instant";

// Seconds of real time (game time is held while a video plays).
struct AdsTiming {
  // From initialisation, and from each close, to the next ready video.
  float loadSeconds = 1.5f;
  // The spot's length, played to the end.
  float spotSeconds = 12.0f;
  // When the close control (and the back key) starts to work.
  float closeAfterSeconds = 5.0f;

  // The timing a mode plays with: all zero for `instant`.
  static AdsTiming For(AdsMode mode);
};

class AdvertisingDesktop : public Advertising {
 public:
  explicit AdvertisingDesktop(AdsMode mode = AdsMode::None);
  AdvertisingDesktop(AdsMode mode, AdsTiming timing);
  ~AdvertisingDesktop() override;
  AdvertisingDesktop(const AdvertisingDesktop&) = delete;
  AdvertisingDesktop& operator=(const AdvertisingDesktop&) = delete;

  AdsMode mode() const { return mode_; }
  const AdsTiming& timing() const { return timing_; }

  bool IsInitialized() const override { return initialized_; }
  void Initialize(std::string_view gameId, bool testMode) override;
  bool IsReady(std::string_view placementId) const override;
  void Show(std::string_view placementId) override;
  bool IsShowing() const override;

  // ---- for the spot, on the main thread ----
  // One frame of real time has passed.
  void Tick(float unscaledSeconds);
  // The spot has closed and the game is uncovered again.
  void SpotClosed(ShowResult result);
  // The spot's node is going away with its world.
  void SpotGone(const VideoSpot* spot);

 private:
  enum class Phase {
    Off,      // not initialised, or no video will ever come (mode none, no game id)
    Loading,  // the next video is on its way
    Ready,
    Showing,  // the spot covers the game
    Failing,  // the network gave up on the show; said at the player's next update
  };

  VideoSpot* EnsureSpot() const;
  void StartLoading();
  void Finish(ShowResult result);

  AdsMode mode_;
  AdsTiming timing_;
  bool initialized_ = false;
  bool testMode_ = false;
  std::string gameId_;
  Phase phase_ = Phase::Off;
  float loadLeft_ = 0.0f;
  std::string placement_;
  // The frame in which the last show ended: its key press belongs to the video.
  uint64_t closedFrame_ = 0;
  bool closedOnce_ = false;
  mutable VideoSpot* spot_ = nullptr;
};

}  // namespace platform
