#include "engine/render/render_column.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "render_fixture.h"

namespace {

using render_test::LogCapture;
using render_test::RenderScene;

constexpr int kRings = 200;
constexpr int kSegments = 4;
constexpr float kSpacing = 1.5f;

// A tower like the game's: rings of box segments stacked down a stretched pillar that turns,
// each ring a slice of the pillar's render column; the camera above and in front, looking down.
class RenderColumnTest : public RenderScene {
 protected:
  RenderColumnTest() {
    material = engine::Material::Create("Custom/self-illumni-spec");
    pillar = world.CreateNode("pillar");
    pillar->SetPosition({0, 2, 0});
    pillar->SetLocalScale({1, kRings * kSpacing, 1});
    column = pillar->AddComponent<engine::RenderColumn>();
    auto box = engine::primitives::Box();
    for (int i = 0; i < kRings; ++i) {
      engine::Node* ring = world.CreateNode("ring");
      ring->SetPosition({0, -kSpacing * static_cast<float>(i), 0});
      ring->SetParent(pillar, true);
      ring->SetEulerAngles({0, 15.0f * static_cast<float>(i), 0});
      engine::Bounds reach;
      std::vector<engine::MeshRenderer*> parts;
      for (int s = 0; s < kSegments; ++s) {
        engine::Node* seg = ring->AddChild("seg");
        seg->SetLocalEulerAngles({0, 90.0f * static_cast<float>(s), 0});
        seg->SetLocalPosition(seg->localRotation() * glm::vec3(2, 0, 0));
        seg->SetLocalScale({1.0f, 0.5f, 1.5f});
        parts.push_back(seg->AddComponent<engine::MeshRenderer>(box, material));
        reach.Encapsulate(
            box->bounds().Transformed(glm::inverse(ring->localToWorld()) * seg->localToWorld()));
      }
      slices.push_back(column->AddSlice(*ring, reach));
      for (engine::MeshRenderer* r : parts) column->Add(slices.back(), *r);
      renderers.insert(renderers.end(), parts.begin(), parts.end());
    }
    cameraNode->SetEulerAngles({25, 0, 0});
  }

  // The state of frame k: how far the pillar has turned and how low the camera has come.
  void Pose(int k) {
    pillar->SetEulerAngles({0, 7.0f * static_cast<float>(k), 0});
    cameraNode->SetPosition({0, 6.0f - 2.3f * static_cast<float>(k), -12});
  }

  struct Drawn {
    int visible = 0;
    std::vector<engine::InstanceData> instances;
    bool operator==(const Drawn& o) const {
      return visible == o.visible && instances.size() == o.instances.size() &&
             std::memcmp(instances.data(), o.instances.data(),
                         instances.size() * sizeof(engine::InstanceData)) == 0;
    }
  };
  Drawn Record() const { return {stats().visibleRenderers, renderer.lastFrame().instances}; }

  engine::MaterialPtr material;
  engine::Node* pillar = nullptr;
  engine::RenderColumn* column = nullptr;
  std::vector<int> slices;
  std::vector<engine::MeshRenderer*> renderers;
};

TEST_F(RenderColumnTest, DrawsWhatCullingEachRendererDrawsWhileSkippingTheRest) {
  constexpr int kPoses = 130;  // from above the top ring to below the foot
  std::vector<Drawn> withColumn;
  int skipped = 0;
  for (int k = 0; k < kPoses; ++k) {
    Pose(k);
    Step();
    withColumn.push_back(Record());
    skipped += stats().skippedRenderers;
  }
  // Most of the tower is out of view in any one frame and is never looked at.
  EXPECT_GT(skipped, kPoses * kRings * kSegments * 8 / 10);

  for (int slice : slices) column->Release(slice);
  EXPECT_EQ(column->memberCount(), 0);
  int drawnFrames = 0;
  for (int k = 0; k < kPoses; ++k) {
    Pose(k);
    Step();
    EXPECT_EQ(stats().skippedRenderers, 0);
    // The same renderers, with the same world transforms, in the same order: nothing stale,
    // nothing missing at the edges of the view.
    EXPECT_TRUE(Record() == withColumn[static_cast<std::size_t>(k)]) << "pose " << k;
    drawnFrames += stats().visibleRenderers > 0;
  }
  EXPECT_GT(drawnFrames, kPoses / 2);
}

TEST_F(RenderColumnTest, ListedRenderersKeepTheirLifecycleAndReleasedOnesAreCulledAlone) {
  Pose(0);
  Step();
  const int top = stats().instances;
  ASSERT_GT(top, 0);
  // The top ring is in view: disabling one of its segments hides it; destroying one forgets it.
  renderers[0]->SetEnabled(false);
  Step();
  EXPECT_EQ(stats().instances, top - 1);
  renderers[0]->SetEnabled(true);
  world.DestroyImmediate(renderers[1]->node());
  Step();
  EXPECT_EQ(stats().instances, top - 1);
  EXPECT_EQ(column->memberCount(), kRings * kSegments - 1);

  // A released ring far down the tower is drawn once it is moved into view, out of its box.
  const std::size_t low = kRings - 1;
  engine::Node* lowRing = renderers[low * kSegments]->node()->parent();
  column->Release(slices[low]);
  lowRing->SetPosition({0, 0, 0});
  Step();
  EXPECT_EQ(stats().instances, top - 1 + kSegments);

  // With the column disabled every renderer is culled on its own, and still drawn when seen.
  column->SetEnabled(false);
  Step();
  EXPECT_EQ(stats().skippedRenderers, 0);
  EXPECT_EQ(stats().instances, top - 1 + kSegments);
}

TEST_F(RenderColumnTest, SliceOutOfHeightOrderIsRefusedAndStaysDrawn) {
  LogCapture logs;
  engine::Node* stray = world.CreateNode("stray");
  stray->SetParent(pillar, false);
  stray->SetPosition({0, 1, 0});  // above the top ring, though the slices run downwards
  auto* r = stray->AddComponent<engine::MeshRenderer>(engine::primitives::Box(), material);
  const int slice = column->AddSlice(*stray, engine::primitives::Box()->bounds());
  EXPECT_EQ(slice, -1);
  EXPECT_TRUE(logs.Contains("out of height order"));
  column->Add(slice, *r);
  Pose(0);
  Step();
  bool drawn = false;
  for (const engine::InstanceData& inst : renderer.lastFrame().instances)
    drawn = drawn || inst.model[3].y == stray->position().y;
  EXPECT_TRUE(drawn);
}

}  // namespace
