// The toast queue: one message at a time, each for its duration plus the hide, and a request
// that waited more than 2 s dropped; the banner following the message one frame later.
#include "game/screens/toast.h"

#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/render/color_contrast.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "flow_fixture.h"
#include "game/screens/view_manager.h"

namespace {

using flow_test::FlowTest;

class ToastTest : public FlowTest {
 protected:
  Toast& toast() {
    if (!started_) {
      StartAtHome();
      started_ = true;
    }
    return *director().toast;
  }

 private:
  bool started_ = false;
};

TEST_F(ToastTest, OfTwoRequestsInOneFrameTheSecondIsDroppedForWaitingTooLong) {
  Toast& t = toast();
  OpenTrace();
  t.ShowMessage("first", Toast::kDefaultDuration);
  t.ShowMessage("second", Toast::kDefaultDuration);
  EXPECT_EQ(t.message(), "first");
  EXPECT_TRUE(t.isShowing);
  RunSeconds(Toast::kDefaultDuration + Toast::kHideTime + 0.1f);
  EXPECT_FALSE(t.isShowing);
  EXPECT_TRUE(t.queue.empty());
  EXPECT_EQ(t.message(), "first");
  EXPECT_EQ(TraceLines("\"ev\":\"toast\"").size(), 1u);
}

TEST_F(ToastTest, ARequestMadeShortlyBeforeTheHideEndsFollowsAtOnce) {
  Toast& t = toast();
  t.ShowMessage("first", Toast::kDefaultDuration);
  RunSeconds(1.25f);  // 1.5 s before the first one has hidden
  t.ShowMessage("second", Toast::kDefaultDuration);
  EXPECT_EQ(t.message(), "first");
  RunSeconds(1.45f);
  EXPECT_EQ(t.message(), "first") << "still hiding";
  RunSeconds(0.1f);
  EXPECT_EQ(t.message(), "second");
  EXPECT_TRUE(t.isShowing);
}

// A toast must read on any screen: its type against its own face, and the rim around the face
// against both a light sky and a dimmed shop.
TEST_F(ToastTest, TheMessageReadsAgainstItsFaceAndTheRimSetsItApartFromAnyBackground) {
  Toast& t = toast();
  engine::Node* banner = t.backgroundTransform->node();
  ASSERT_NE(banner->Find("Face"), nullptr);
  const glm::vec4 face = banner->Find("Face")->GetComponent<engine::UiImage>()->color();
  const glm::vec4 text = banner->Find("Message")->GetComponent<engine::Text>()->color();
  const glm::vec4 rim = banner->GetComponent<engine::UiImage>()->color();
  EXPECT_GE(engine::ContrastRatio(text, face), 4.5f);
  for (const glm::vec4 background : {glm::vec4(1.0f), glm::vec4(0.55f, 0.70f, 1.0f, 1.0f)})
    EXPECT_GE(engine::ContrastRatio(engine::Over(rim, background), face), 3.0f);
}

TEST_F(ToastTest, TheBannerTakesTheMessagesWidthPlusPaddingOneFrameLater) {
  Toast& t = toast();
  const float before = t.backgroundTransform->rect().size.x;
  const float height = t.backgroundTransform->rect().size.y;
  t.ShowMessage("You have received 10 coins", Toast::kDefaultDuration);
  EXPECT_EQ(t.backgroundTransform->rect().size.x, before) << "not in the frame of the request";
  Frames(2);
  const float text = t.messageTransform->node()->GetComponent<engine::Text>()->preferredWidth();
  EXPECT_FLOAT_EQ(t.backgroundTransform->rect().size.x, text + Toast::kBannerPadding);
  EXPECT_FLOAT_EQ(t.backgroundTransform->rect().size.y, height);
}

TEST_F(ToastTest, ToastTimeStandsStillWhileTheGameIsPaused) {
  Toast& t = toast();
  t.ShowMessage("Not enough coins !", Toast::kDefaultDuration);
  engine::Time::SetTimeScale(0.0f);
  RunSeconds(5.0f);
  EXPECT_TRUE(t.isShowing);
  EXPECT_EQ(t.message(), "Not enough coins !");
  engine::Time::SetTimeScale(1.0f);
  RunSeconds(Toast::kDefaultDuration + Toast::kHideTime + 0.1f);
  EXPECT_FALSE(t.isShowing);
}

}  // namespace
