// One scene change as the player sees it: the request delay, the loading view's bar and
// running word, and the target scene never earlier than 0.6 s after the loading scene starts.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "flow_fixture.h"
#include "game/screens/loading_view_controller.h"
#include "game/screens/scene_loader.h"
#include "game/screens/view_manager.h"

namespace {

using flow_test::FlowTest;

// The parameter is the frame length in seconds, and Step() advances the world by one such frame.
// The same timeline is thus checked at fine and coarse steps, and no check may count on a fixed
// number of frames.
class LoadingTimelineTest : public flow_test::FlowTest, public ::testing::WithParamInterface<float> {
 protected:
  void Step() { world.Frame(GetParam()); }
};

TEST_P(LoadingTimelineTest, TheTargetNeverShowsBeforeTheLoadingSceneHasRunItsTime) {
  StartAtHome();
  ASSERT_TRUE(AtHome());
  LoadingViewController& loading = *director().LoadingViewController();

  ASSERT_EQ(engine::EventSystem::ClickAt(world.Find("Canvas/Home/Play")),
            engine::EventSystem::ClickResult::Queued);
  // The click is only queued, so the director needs a frame or more to act on it. The cap of 10
  // turns a click that does nothing into a failed assertion instead of an endless loop.
  for (int i = 0; i < 10 && !director().sceneChangeInProgress(); ++i) Step();
  ASSERT_TRUE(director().sceneChangeInProgress());
  const double requested = engine::Time::time();

  for (int i = 0; i < 100 && !Shown("Loading"); ++i) Step();
  ASSERT_TRUE(Shown("Loading"));
  const double loadingStarted = engine::Time::time();
  // The small tolerance absorbs rounding, as the clock is advanced in float-sized steps.
  EXPECT_GE(loadingStarted - requested, static_cast<double>(ViewManager::kSceneChangeDelay) - 1e-4);
  EXPECT_EQ(world.activeScene(), "Loading");
  EXPECT_EQ(SceneLoader::targetScene, "Ingame");

  std::vector<std::string> words;
  float fullest = 0.0f;
  int frames = 0;
  // Each pass samples before it steps, so the view is read only while the target is still hidden.
  // A word is stored only when it differs from the last one: many frames of "LOADING." give one
  // entry.
  while (!Shown("Ingame") && frames++ < 600) {
    const std::string& word = loading.loadingTxt->text();
    if (words.empty() || words.back() != word) words.push_back(word);
    fullest = std::max(fullest, loading.loadingSlider->fillAmount());
    Step();
  }
  ASSERT_TRUE(InLevel());
  const double targetShown = engine::Time::time();
  EXPECT_GE(targetShown - loadingStarted,
            static_cast<double>(LoadingViewController::kFillingTime + LoadingViewController::kLoadAfterFill) -
                1e-4);
  EXPECT_FALSE(Shown("Loading"));
  EXPECT_FALSE(Shown("Home"));

  EXPECT_FLOAT_EQ(fullest, LoadingViewController::kFillEnd) << "the bar fills to 0.99 and never to 1";
  // This must be fatal, because the next lines index the first three entries.
  ASSERT_GE(words.size(), 3u);
  EXPECT_EQ(words[0], "LOADING.");
  EXPECT_EQ(words[1], "LOADING..");
  EXPECT_EQ(words[2], "LOADING...");
}

INSTANTIATE_TEST_SUITE_P(FrameSteps, LoadingTimelineTest, ::testing::Values(1.0f / 60.0f, 1.0f / 30.0f, 0.1f),
                         [](const ::testing::TestParamInfo<float>& p) {
                           // Test names must be unique and free of dots, so the step is rounded to
                           // whole milliseconds: 1/60 gives 16.67 + 0.5, cut to "Step17ms", and
                           // 1/30 gives "Step33ms".
                           return "Step" + std::to_string(static_cast<int>(p.param * 1000.0f + 0.5f)) + "ms";
                         });

TEST_F(FlowTest, ALoadingSceneWithNoTargetGoesHome) {
  StartAtHome();
  // The Loading scene is entered directly here, since the Play button would set a target of its
  // own.
  SceneLoader::SetTargetScene("");
  world.LoadScene("Loading");
  ASSERT_TRUE(RunUntil([&] { return Shown("Loading"); }, 1.0f));
  ASSERT_TRUE(RunUntil([&] { return AtHome(); }, 3.0f));
  EXPECT_FALSE(quiet.errors.empty()) << "an empty target is reported";
}

}  // namespace
