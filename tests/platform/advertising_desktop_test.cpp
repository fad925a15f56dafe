// The desktop video network on its own, in a bare world: loading, how each mode ends a show,
// what the spot holds while it covers the game, and the faults phone networks are known for
// (a second report, a lost report after the background or for the second video, a finish
// told before the end).
#include "platform/advertising_desktop.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "platform/video_spot.h"

namespace {

using platform::AdsMode;
using platform::AdsTiming;
using platform::AdvertisingDesktop;
using platform::ShowResult;

constexpr float kFrame = 1.0f / 60.0f;
// Each test's timeline follows from these: ready 0.5 s after loading starts, closable 1 s into the
// spot, over at 3 s. The cases below place their presses on either side of those moments.
constexpr AdsTiming kShort{.loadSeconds = 0.5f, .spotSeconds = 3.0f, .closeAfterSeconds = 1.0f};
constexpr std::string_view kPlacement = "rewardedVideo";

// Writes down every outcome and what the game looked like at the moment it heard of it.
struct Heard {
  // Kept as a string because the view passed to the callback need not outlive the call.
  std::string placement;
  ShowResult result;
  bool stillCovered;  // the spot was on screen, time or music still held
};

class Listener : public platform::AdvertisingListener {
 public:
  explicit Listener(engine::World& world) : world_(world) {}
  void OnAdFinished(std::string_view placementId, ShowResult result) override {
    const engine::Node* video = world_.Find("AdPlayer/Video");
    // Any one of the three counts as covered: the picture, stopped time or held music. They are
    // read inside the callback because by the time a test could look, a late release would already
    // have happened.
    const bool covered = (video && video->activeInHierarchy()) || engine::Time::timeScale() == 0.0f ||
                         engine::AudioDevice::Get().musicHeld();
    heard.push_back({std::string(placementId), result, covered});
  }
  std::vector<Heard> heard;

 private:
  engine::World& world_;
};

class AdvertisingDesktopTest : public ::testing::Test {
 protected:
  // Input, time, audio and the log sink are shared by the whole process, so input is reset here
  // and the log is silenced. The canvas and camera exist before a show, so there is something for
  // the spot to switch off.
  AdvertisingDesktopTest() {
    engine::log::SetSink([](engine::log::Level, std::string_view) {});
    engine::Input::Reset();
    engine::Input::SetScreenSize({540, 960});
    // A stand-in for the game's interface: a canvas with its event system.
    engine::Node* canvas = world.CreateNode("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    gameCanvas = canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::EventSystem>();
    gameCamera = world.CreateNode("Camera")->AddComponent<engine::Camera>();
  }
  // The listener leaves before the network is destroyed, and the network goes while the world
  // still exists. The log sink comes back last, so anything logged on the way out stays quiet too.
  ~AdvertisingDesktopTest() override {
    if (ads) ads->RemoveListener(&listener);
    ads.reset();
    engine::log::SetSink({});
  }

  AdvertisingDesktop& Make(AdsMode mode, AdsTiming timing = kShort) {
    ads = std::make_unique<AdvertisingDesktop>(mode, timing);
    // Added before Initialize, so no outcome can be reported before the listener is there.
    ads->AddListener(&listener);
    ads->Initialize("test-game", /*testMode=*/true);
    return *ads;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }
  // The extra frame makes up for the fraction cut off by the cast, so at least about the time
  // asked has passed. Checks just before a deadline therefore leave a margin larger than one
  // frame.
  void RunSeconds(float s) { Frames(static_cast<int>(s / kFrame) + 1); }
  // Loads, shows, and steps one frame so the spot is up.
  void ShowWhenReady() {
    RunSeconds(ads->timing().loadSeconds);
    // A failed assertion here leaves this helper but not the test that called it, so the test goes
    // on without a video.
    ASSERT_TRUE(ads->IsReady(kPlacement));
    ads->Show(kPlacement);
    Frames(1);
  }
  // Looked up afresh on each call and null when there is no such node, so tests call it while a
  // spot is up.
  platform::VideoSpot* Spot() {
    engine::Node* n = world.Find(std::string(platform::VideoSpot::kNodeName));
    return n ? n->GetComponent<platform::VideoSpot>() : nullptr;
  }
  bool Covered() {
    const engine::Node* video = world.Find("AdPlayer/Video");
    return video && video->activeInHierarchy();
  }

  engine::World world;
  engine::Canvas* gameCanvas = nullptr;
  engine::Camera* gameCamera = nullptr;
  Listener listener{world};
  std::unique_ptr<AdvertisingDesktop> ads;
};

TEST(AdsModeTest, NamesGoBothWays) {
  // Each name is turned into text and parsed back, so a mode whose name the parser does not know
  // fails here.
  for (AdsMode m :
       {AdsMode::House, AdsMode::None, AdsMode::Fail, AdsMode::Skip, AdsMode::Finish, AdsMode::Instant})
    EXPECT_EQ(platform::ParseAdsMode(platform::AdsModeName(m)), m);
  EXPECT_FALSE(platform::ParseAdsMode("House").has_value()) << "names are exact";
  EXPECT_FALSE(platform::ParseAdsMode("").has_value());
}

TEST_F(AdvertisingDesktopTest, AVideoIsReadyAfterTheLoadTimeAndTheNextOneLoadsAfterEachShow) {
  Make(AdsMode::Finish);
  // About 0.3 s of the 0.5 s load passes here, and the next run takes it past 0.6 s, so the two
  // checks fall clearly on either side of the moment it becomes ready.
  RunSeconds(kShort.loadSeconds - 0.2f);
  EXPECT_FALSE(ads->IsReady(kPlacement));
  RunSeconds(0.3f);
  EXPECT_TRUE(ads->IsReady(kPlacement));
  ads->Show(kPlacement);
  Frames(1);
  EXPECT_FALSE(ads->IsReady(kPlacement)) << "the video on screen is spent";
  RunSeconds(kShort.spotSeconds + 0.1f);
  ASSERT_EQ(listener.heard.size(), 1u);
  // Loading starts again after the show, so the video is not ready at the moment its outcome is
  // told but about half a second later.
  EXPECT_FALSE(ads->IsReady(kPlacement));
  RunSeconds(kShort.loadSeconds + 0.1f);
  EXPECT_TRUE(ads->IsReady(kPlacement));
}

TEST_F(AdvertisingDesktopTest, ModeNoneNeverHasAVideo) {
  Make(AdsMode::None);
  // Ten times the load time, so a video that was merely slow would have appeared.
  RunSeconds(5.0f);
  EXPECT_FALSE(ads->IsReady(kPlacement));
}

// How each mode ends a show, and what the viewer can do about it.
struct EndingCase {
  // Becomes part of the generated test's name, so it has to be unique and made of letters and
  // digits.
  const char* name;
  AdsMode mode;
  // Seconds into the spot at which the viewer presses back, or < 0 for never.
  float backAt;
  ShowResult expected;
  // Seconds after the show by which the outcome has been told.
  float toldBy;
};

class AdsEndingTest : public AdvertisingDesktopTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(AdsEndingTest, EveryShowIsToldOnceAfterItClosed) {
  const EndingCase& c = GetParam();
  Make(c.mode);
  ShowWhenReady();
  float t = 0.0f;
  bool pressed = false;
  // Runs a full second past the expected moment, so a second report of the same show would be
  // counted as well.
  while (t < c.toldBy + 1.0f) {
    // The flag keeps this to a single press, since the time condition stays true for the rest of
    // the loop.
    if (c.backAt >= 0.0f && !pressed && t >= c.backAt) {
      engine::Input::QueueBack();
      pressed = true;
    }
    Frames(1);
    t += kFrame;
  }
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0].placement, kPlacement);
  EXPECT_EQ(listener.heard[0].result, c.expected);
  EXPECT_FALSE(listener.heard[0].stillCovered) << "told only once the game was uncovered";
  EXPECT_FALSE(Covered());
}

// In House mode the control appears at 1 s: back at 1.2 s closes the spot as skipped, while back
// at 0.5 s is ignored and the spot finishes at 3 s. Finish ignores back even at 1.5 s. Fail needs
// no time at all, as its outcome comes in the frame ShowWhenReady steps.
INSTANTIATE_TEST_SUITE_P(
    Modes, AdsEndingTest,
    ::testing::Values(
        EndingCase{"HousePlayedToTheEnd", AdsMode::House, -1.0f, ShowResult::Finished, kShort.spotSeconds},
        EndingCase{"HouseClosedByBackOnceTheControlIsUp", AdsMode::House, kShort.closeAfterSeconds + 0.2f,
                   ShowResult::Skipped, kShort.closeAfterSeconds + 0.3f},
        EndingCase{"HouseBackBeforeTheControlDoesNothing", AdsMode::House, kShort.closeAfterSeconds - 0.5f,
                   ShowResult::Finished, kShort.spotSeconds},
        EndingCase{"SkipClosesItselfWithTheControl", AdsMode::Skip, -1.0f, ShowResult::Skipped,
                   kShort.closeAfterSeconds},
        EndingCase{"FinishIgnoresBack", AdsMode::Finish, kShort.closeAfterSeconds + 0.5f,
                   ShowResult::Finished, kShort.spotSeconds},
        EndingCase{"FailFailsAtTheNextFrame", AdsMode::Fail, -1.0f, ShowResult::Failed, 0.0f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(AdvertisingDesktopTest, InstantFinishesOneFrameAfterTheShowWithNoLoadTime) {
  Make(AdsMode::Instant, AdsTiming::For(AdsMode::Instant));
  Frames(1);
  ASSERT_TRUE(ads->IsReady(kPlacement));
  ads->Show(kPlacement);
  // Show returns without telling anything, so a caller never gets its outcome inside its own call.
  // It arrives with the next frame.
  EXPECT_TRUE(listener.heard.empty());
  EXPECT_TRUE(Covered()) << "the spot is up, for the frame it opened in";
  Frames(1);
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0].result, ShowResult::Finished);
  Frames(1);
  EXPECT_TRUE(ads->IsReady(kPlacement));
}

TEST_F(AdvertisingDesktopTest,
       WhileTheSpotPlaysGameTimeMusicAndTheGamesCanvasesAndCamerasAreHeldAndComeBack) {
  Make(AdsMode::House);
  // Set explicitly because the time scale is shared and an earlier test could have changed it. The
  // check at the end expects this same value back.
  engine::Time::SetTimeScale(1.0f);
  ShowWhenReady();
  EXPECT_TRUE(Covered());
  EXPECT_TRUE(ads->IsShowing());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_TRUE(engine::AudioDevice::Get().musicHeld());
  EXPECT_FALSE(gameCanvas->enabled()) << "no tap reaches the game under the spot";
  EXPECT_FALSE(gameCamera->enabled()) << "nothing of the game is drawn under the spot";
  // Taken with the scale at zero. A second of frames later it must be exactly the same, while the
  // spot's own position has moved on by about a second.
  const double gameTime = engine::Time::time();
  RunSeconds(1.0f);
  EXPECT_EQ(engine::Time::time(), gameTime);
  EXPECT_GT(Spot()->position(), 0.9f) << "the spot runs on real time";

  RunSeconds(kShort.spotSeconds);
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(engine::AudioDevice::Get().musicHeld());
  EXPECT_TRUE(gameCanvas->enabled());
  EXPECT_TRUE(gameCamera->enabled());
  EXPECT_FALSE(ads->IsShowing());
}

// A scene change under the spot may take away a canvas or camera it switched off: the spot
// gives back what is still there and leaves the rest alone.
TEST_F(AdvertisingDesktopTest, ACanvasAndCameraDestroyedUnderTheSpotAreNotTouchedWhenItEnds) {
  Make(AdsMode::House);
  // Made before the show so that the spot switches it off too. It is the survivor that shows the
  // rest are still given back after two of them have gone.
  engine::Camera* keptCamera = world.CreateNode("Kept")->AddComponent<engine::Camera>();
  ShowWhenReady();
  ASSERT_FALSE(keptCamera->enabled());
  world.DestroyImmediate(gameCanvas->node());
  world.DestroyImmediate(gameCamera->node());
  // The fixture's pointers are cleared because the objects behind them no longer exist.
  gameCanvas = nullptr;
  gameCamera = nullptr;
  RunSeconds(kShort.spotSeconds);
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0].result, ShowResult::Finished);
  EXPECT_TRUE(keptCamera->enabled());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(AdvertisingDesktopTest, TheCloseControlAppearsAfterAFewSecondsAndGivesSkipped) {
  Make(AdsMode::House);
  ShowWhenReady();
  engine::Node* close = world.Find("AdPlayer/Video/Screen/Close");
  ASSERT_NE(close, nullptr);
  // The control is there from the start but inactive, so it can be found now and watched until it
  // appears.
  EXPECT_FALSE(close->activeInHierarchy());
  RunSeconds(kShort.closeAfterSeconds + 0.1f);
  ASSERT_TRUE(close->activeInHierarchy());
  // The click is queued, not carried out at once, so two frames follow before the outcome is
  // checked.
  ASSERT_EQ(engine::EventSystem::ClickAt(close), engine::EventSystem::ClickResult::Queued);
  Frames(2);
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0].result, ShowResult::Skipped);
}

// Taps, back presses and shows while a video loads, plays or closes start nothing more and
// are told nothing more.
TEST_F(AdvertisingDesktopTest, HammeringStartsOneVideoAndTellsOneOutcome) {
  Make(AdsMode::House);
  ads->Show(kPlacement);  // still loading: fails, and says so once
  Frames(1);
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0].result, ShowResult::Failed);
  listener.heard.clear();

  ShowWhenReady();
  // Thirty frames are half a second, short of the 1 s at which the control appears, so none of
  // these presses may close the spot and none of these shows may report anything.
  for (int i = 0; i < 30; ++i) {
    ads->Show(kPlacement);
    engine::Input::QueueBack();
    Frames(1);
  }
  EXPECT_TRUE(listener.heard.empty()) << "back before the close control, and shows over a show, do nothing";
  RunSeconds(kShort.closeAfterSeconds);
  // Two presses land in the same frame, and together they must close the video once.
  engine::Input::QueueBack();
  engine::Input::QueueBack();
  Frames(1);
  // The video has closed and the next one is still loading, so this show fails. That is the second
  // outcome below, and it comes after the skip.
  ads->Show(kPlacement);
  engine::Input::QueueBack();
  Frames(3);
  ASSERT_EQ(listener.heard.size(), 2u) << "the show while loading failed again, the video was told once";
  EXPECT_EQ(listener.heard[0].result, ShowResult::Skipped);
  EXPECT_EQ(listener.heard[1].result, ShowResult::Failed);
}

TEST_F(AdvertisingDesktopTest, TheBackPressThatClosedTheVideoBelongsToIt) {
  Make(AdsMode::House);
  ShowWhenReady();
  RunSeconds(kShort.closeAfterSeconds + 0.1f);
  engine::Input::QueueBack();
  Frames(1);
  ASSERT_EQ(listener.heard.size(), 1u);
  // The network still counts as showing through the frame that used the press, so game code that
  // checks IsShowing leaves that press alone. One frame later it is free again.
  EXPECT_TRUE(ads->IsShowing()) << "the game must not take the same press";
  Frames(1);
  EXPECT_FALSE(ads->IsShowing());
}

// Faults of phone networks, each a case.
TEST_F(AdvertisingDesktopTest, BackgroundMidVideoPausesTheSpotAndStillTellsOneFinish) {
  Make(AdsMode::House);
  ShowWhenReady();
  RunSeconds(1.0f);
  world.SendApplicationPause(true);
  // The frames that follow cover six seconds, twice the spot's length. A spot that kept running in
  // the background would end and report in that time.
  const float at = Spot()->position();
  RunSeconds(kShort.spotSeconds * 2.0f);
  EXPECT_EQ(Spot()->position(), at) << "the video waits for the player";
  EXPECT_TRUE(listener.heard.empty());
  world.SendApplicationPause(false);
  // Resume is sent twice, and the spot must take the repeat without ending early or telling its
  // finish again.
  world.SendApplicationPause(false);
  RunSeconds(kShort.spotSeconds);
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0].result, ShowResult::Finished);
  RunSeconds(2.0f);
  EXPECT_EQ(listener.heard.size(), 1u);
}

TEST_F(AdvertisingDesktopTest, TheSecondVideoIsToldToo) {
  Make(AdsMode::Finish);
  // The second round waits through a new load inside ShowWhenReady, so it covers loading, showing
  // and telling once more on the same network object.
  for (int n = 1; n <= 2; ++n) {
    ShowWhenReady();
    RunSeconds(kShort.spotSeconds + 0.1f);
    ASSERT_EQ(listener.heard.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(listener.heard.back().result, ShowResult::Finished);
  }
}

TEST_F(AdvertisingDesktopTest, NothingIsToldBeforeTheEnd) {
  Make(AdsMode::House);
  ShowWhenReady();
  // Stops a little before the 3 s end with the spot still up, and the next run crosses the end. An
  // outcome told early would already be in the list here.
  RunSeconds(kShort.spotSeconds - 0.2f);
  EXPECT_TRUE(listener.heard.empty());
  EXPECT_TRUE(Covered());
  RunSeconds(0.3f);
  EXPECT_EQ(listener.heard.size(), 1u);
}

TEST_F(AdvertisingDesktopTest, AListenerThatLeavesMidVideoHearsNothingAndTheOthersStillDo) {
  Make(AdsMode::Finish);
  Listener other(world);
  ads->AddListener(&other);
  ShowWhenReady();
  // Removed while the spot is playing, so the network has to tell those who are listening at the
  // end, not those who were there when the show began.
  ads->RemoveListener(&listener);
  RunSeconds(kShort.spotSeconds + 0.1f);
  EXPECT_TRUE(listener.heard.empty());
  EXPECT_EQ(other.heard.size(), 1u);
  // This listener is local to the test and is destroyed before the network, so it has to be taken
  // off the list first.
  ads->RemoveListener(&other);
}

}  // namespace
