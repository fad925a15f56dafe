// The frame-rate text: one over the real frame time, also while pause or the tutorial hold
// game time at zero (where one over the game-time step would read infinity).
#include "game/screens/fps.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"

namespace {

TEST(FpsText, ShowsTheRealFrameRateWhateverTheTimeScale) {
  engine::World world;
  engine::Node* node = world.CreateNode("Fps");
  auto* fps = node->AddComponent<Fps>();
  fps->mytext = node->AddComponent<engine::Text>();
  for (const float scale : {1.0f, 0.0f}) {
    engine::Time::SetTimeScale(scale);
    world.Frame(0.02f);
    EXPECT_EQ(std::stof(fps->mytext->text()), 50.0f) << "time scale " << scale;
  }
  engine::Time::SetTimeScale(1.0f);
}

}  // namespace
