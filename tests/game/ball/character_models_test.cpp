// The ball's looks: one per character, each its own, the plain ball in the shared material,
// every one the plain ball's height so landings measure the same.
#include "game/ball/character_models.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/render/mesh_renderer.h"

namespace {

constexpr float kRadius = 0.3f;

struct Built {
  std::unique_ptr<engine::Node> parent = engine::Node::CreateDetached("Ball");
  engine::MaterialPtr shared = engine::Material::Create("Custom/self-illumni-spec");
  std::vector<engine::Node*> looks;
  explicit Built(CharacterModels::View view = CharacterModels::View::Play) {
    for (int i = 0; i < CharacterModels::kCount; ++i)
      looks.push_back(CharacterModels::Build(i, *parent, kRadius, shared, view));
  }
};

TEST(CharacterModels, ThereAreAtLeastElevenEachWithAPaletteAndSignatureColour) {
  EXPECT_GE(CharacterModels::kCount, 11);
  EXPECT_GE(CharacterModels::Palette().size(), 11u);
  EXPECT_EQ(CharacterModels::SignatureColors().size(), static_cast<std::size_t>(CharacterModels::kCount));
  Built b;
  for (int i = 0; i < CharacterModels::kCount; ++i)
    ASSERT_NE(b.looks[static_cast<std::size_t>(i)], nullptr) << i;
  EXPECT_EQ(CharacterModels::Build(CharacterModels::kCount, *b.parent, kRadius, b.shared,
                                   CharacterModels::View::Play),
            nullptr);
}

TEST(CharacterModels, OnlyThePlainBallDrawsInTheSharedMaterial) {
  Built b;
  for (std::size_t i = 0; i < b.looks.size(); ++i) {
    auto* r = b.looks[i]->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(r, nullptr) << i;
    EXPECT_EQ(r->sharedMaterial() == b.shared, i == 0) << CharacterModels::Name(static_cast<int>(i));
  }
}

TEST(CharacterModels, EveryLookIsItsOwnMeshOrPainting) {
  Built b;
  // A look is told apart by its mesh's shape and its painting.
  std::set<std::pair<std::size_t, std::vector<uint8_t>>> seen;
  for (std::size_t i = 0; i < b.looks.size(); ++i) {
    auto* r = b.looks[i]->GetComponent<engine::MeshRenderer>();
    std::vector<uint8_t> pixels;
    if (const auto& t = r->sharedMaterial()->mainTexture()) pixels = t->pixels();
    const auto key = std::make_pair(r->mesh()->vertexCount() * 7919 + r->mesh()->triangleCount(), pixels);
    EXPECT_TRUE(seen.insert(key).second)
        << CharacterModels::Name(static_cast<int>(i)) << " looks like another";
    std::string why;
    EXPECT_TRUE(r->mesh()->Validate(&why)) << CharacterModels::Name(static_cast<int>(i)) << ": " << why;
  }
}

TEST(CharacterModels, EveryLookFitsTheBallsHeight) {
  Built b;
  for (std::size_t i = 0; i < b.looks.size(); ++i) {
    const auto* r = b.looks[i]->GetComponent<engine::MeshRenderer>();
    const float h = r->mesh()->bounds().size().y;
    EXPECT_LE(h, 2.0f * kRadius + 1e-4f) << CharacterModels::Name(static_cast<int>(i));
    EXPECT_GE(h, 1.4f * kRadius) << CharacterModels::Name(static_cast<int>(i));
  }
}

// The shop shows the ball several times larger than play does, so its sphere must stay finer;
// and however finely a view cuts it, the plain ball keeps the box a landing is measured by.
TEST(CharacterModels, EachViewCutsTheBallForItsSizeAndKeepsItsBox) {
  std::map<CharacterModels::View, std::size_t> triangles;
  for (const CharacterModels::View view :
       {CharacterModels::View::Play, CharacterModels::View::Home, CharacterModels::View::Shop}) {
    const Built b(view);
    const engine::Mesh& mesh = *b.looks.front()->GetComponent<engine::MeshRenderer>()->mesh();
    triangles[view] = mesh.triangleCount();
    const glm::vec3 size = mesh.bounds().size();
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(size[axis], 2.0f * kRadius, 1e-5f) << axis;
  }
  EXPECT_GE(triangles[CharacterModels::View::Home], triangles[CharacterModels::View::Play]);
  EXPECT_GT(triangles[CharacterModels::View::Shop], 2 * triangles[CharacterModels::View::Play]);
}

}  // namespace
