// The shop's row of looks: built the first time the shop is shown, not with the interface,
// and each look bound to its page's art, which shows it in its own materials while the page
// shows the art and as a silhouette otherwise.
#include "game/services/shop_stage.h"

#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/ball/character_models.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Builds the shop in its closed state with two page arts, one showing and one hidden, so each test
// picks the moment the shop opens.
struct Stage {
  engine::World world;
  engine::Node* root = nullptr;
  ShopStage* stage = nullptr;
  ShopLookArt* shownArt = nullptr;
  ShopLookArt* hiddenArt = nullptr;

  Stage() {
    root = world.CreateNode("ShopStage");
    // The root goes inactive before the component is added, so the frame at the end of this
    // constructor passes without a build.
    root->SetActive(false);
    stage = root->AddComponent<ShopStage>();
    stage->lookRadius = 0.5f;
    stage->defaultBall = engine::Material::Create("Custom/self-illumni-spec");
    stage->silhouette = engine::Material::Create("Unlit/Color");
    for (int i = 0; i < CharacterModels::kCount; ++i) stage->looks.push_back(root->AddChild("Look"));
    // Runs parallel to looks, with null where a look has no page art here; just looks 1 and 2 are
    // bound.
    stage->arts.assign(CharacterModels::kCount, nullptr);
    engine::Node* pages = world.CreateNode("Pages");
    shownArt = pages->AddChild("Shown")->AddComponent<ShopLookArt>();
    engine::Node* hidden = pages->AddChild("Hidden");
    hidden->SetActive(false);
    hiddenArt = hidden->AddComponent<ShopLookArt>();
    stage->arts[1] = shownArt;
    stage->arts[2] = hiddenArt;
    world.Frame(kFrame);
  }
};

// Gives null while the slot has no renderer below it, so callers check the result before reading a
// material.
const engine::MeshRenderer* LookRenderer(const ShopStage& stage, int index) {
  return stage.looks[static_cast<std::size_t>(index)]->GetComponentInChildren<engine::MeshRenderer>(true);
}

TEST(ShopStage, BuildsEveryLookOnlyOnceTheShopIsShown) {
  Stage s;
  EXPECT_FALSE(s.stage->built());
  for (const engine::Node* slot : s.stage->looks) EXPECT_EQ(slot->childCount(), 0u);

  s.root->SetActive(true);
  s.world.Frame(kFrame);
  ASSERT_TRUE(s.stage->built());
  for (int i = 0; i < CharacterModels::kCount; ++i) EXPECT_NE(LookRenderer(*s.stage, i), nullptr) << i;

  // No frame runs between off, on and the count, and a second build would leave two children in a
  // slot.
  s.root->SetActive(false);
  s.root->SetActive(true);
  for (const engine::Node* slot : s.stage->looks) EXPECT_EQ(slot->childCount(), 1u) << "built twice";
}

// Both arts settled in the constructor's frame, before any look existed, so the build itself must
// read which art is showing.
TEST(ShopStage, ALookBuiltLateWearsWhatItsPageShows) {
  Stage s;
  s.root->SetActive(true);
  s.world.Frame(kFrame);
  const engine::MeshRenderer* shown = LookRenderer(*s.stage, 1);
  const engine::MeshRenderer* hidden = LookRenderer(*s.stage, 2);
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(hidden, nullptr);
  EXPECT_NE(shown->sharedMaterial(), s.stage->silhouette);
  EXPECT_EQ(hidden->sharedMaterial(), s.stage->silhouette);

  // No frame follows, so the look has to change its material during the activation.
  s.hiddenArt->node()->SetActive(true);
  EXPECT_NE(hidden->sharedMaterial(), s.stage->silhouette);
}

}  // namespace
