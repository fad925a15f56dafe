// The standing rings are drawn through the pillar's render column, which skips the rings out
// of view whole. Playing down a tall tower on a turning pillar must draw exactly the frames
// that culling every segment on its own draws: rings coming into view from below with their
// current transforms, shards flying off smashed rings, nothing missing at the view's edges.
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/null_backend.h"
#include "engine/render/render_column.h"
#include "engine/render/renderer.h"
#include "engine/storage/prefs_store.h"
#include "game/level/ingame_manager.h"
#include "level_scene.h"

namespace {

using level_test::kFrame;

constexpr int kRings = 300;
constexpr int kFrames = 300;

struct Drawn {
  int drawCalls = 0;
  int visible = 0;
  std::vector<engine::InstanceData> instances;
  bool operator==(const Drawn& o) const {
    return drawCalls == o.drawCalls && visible == o.visible && instances.size() == o.instances.size() &&
           std::memcmp(instances.data(), o.instances.data(),
                       instances.size() * sizeof(engine::InstanceData)) == 0;
  }
};

struct Play {
  std::vector<Drawn> frames;
  int skipped = 0;
  int smashed = 0;
};

// A held finger smashes down a tower of kRings rings on a pillar turning both ways.
Play SmashDown(bool cullByColumn) {
  engine::Random::Seed(777);
  engine::Prefs::Install(engine::PrefsStore::OpenInMemory());
  engine::Renderer renderer(std::make_unique<engine::NullBackend>());
  engine::World world;
  world.AddSubsystem(&renderer);

  // Two groups: a group holds at most 200 rings.
  const std::string half = std::to_string(kRings / 2);
  const std::string group = "{\"stackType\": \"STACK_8_PARTS\", \"minStackNumber\": " + half +
                            ", \"maxStackNumber\": " + half +
                            ", \"rotationChangeAmount\": 5, \"listIndexOfDeadlyPart\": []}";
  auto data = std::make_shared<game::GameData>();
  data->levels = level_test::ParseTable(level_test::OneBandTable(
      group + "," + group, ", \"minCenterPillarRotatingSpeed\": 40, \"maxCenterPillarRotatingSpeed\": 80"));
  data->ingame.testingLevel = 22;
  game::SceneOptions options;
  options.firstScene = game::kIngameScene;
  options.data = std::move(data);
  game::RegisterGameScenes(world, options);
  world.LoadSceneNow(game::kStartScene);  // the start scene opens "Ingame" at once
  engine::Node* pillar = world.Find("CenterPillar");
  EXPECT_NE(pillar, nullptr);
  if (!cullByColumn && pillar) world.DestroyImmediate(pillar->GetComponent<engine::RenderColumn>());
  world.Frame(kFrame);  // the level starts

  Play play;
  IngameManager* level = IngameManager::Instance();
  EXPECT_NE(level, nullptr);
  if (!level) return play;
  EXPECT_EQ(level->stacks.size(), static_cast<std::size_t>(kRings));
  const glm::vec2 finger = glm::vec2(engine::Input::screenSize()) * 0.5f;
  engine::Input::QueuePress(finger);
  for (int i = 0; i < kFrames; ++i) {
    world.Frame(kFrame);
    const engine::Renderer::Stats& s = renderer.stats();
    play.frames.push_back({s.drawCalls, s.visibleRenderers, renderer.lastFrame().instances});
    play.skipped += s.skippedRenderers;
  }
  engine::Input::QueueRelease(finger);
  play.smashed = kRings - static_cast<int>(level->stacks.size());
  world.RemoveSubsystem(&renderer);
  return play;
}

TEST(TowerCullingTest, SmashingDownATallTowerDrawsWhatCullingEverySegmentDraws) {
  const Play culled = SmashDown(true);
  const Play reference = SmashDown(false);
  EXPECT_EQ(reference.skipped, 0);
  // The column was in use, and most of the tower was skipped in every frame.
  EXPECT_GT(culled.skipped, kFrames * (kRings / 2) * 8);
  // Far enough down for many rings to have come into view and many shards to have flown.
  EXPECT_GT(culled.smashed, 30);
  EXPECT_EQ(culled.smashed, reference.smashed);
  ASSERT_EQ(culled.frames.size(), reference.frames.size());
  for (std::size_t i = 0; i < culled.frames.size(); ++i)
    EXPECT_TRUE(culled.frames[i] == reference.frames[i]) << "frame " << i;
}

}  // namespace
