// Sky clouds: the pool that only grows as far as the clouds in the air need, kinds told apart
// by name, and one cloud's crossing.
#include "game/sky/cloud_manager.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "game/sky/cloud_controller.h"
#include "game/sky/sky_clouds.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::shared_ptr<engine::Node> Template(const std::string& name) {
  std::shared_ptr<engine::Node> root = engine::Node::CreateDetached(name);
  auto texture = std::make_shared<engine::Texture>(name, 1, 1, std::vector<uint8_t>{255, 255, 255, 255});
  auto* sprite = root->AddComponent<engine::SpriteRenderer>(texture);
  root->AddComponent<CloudController>()->spriteRender = sprite;
  root->SetActive(false);
  return root;
}

class CloudTest : public ::testing::Test {
 protected:
  CloudTest() { engine::Random::Seed(7); }
  CloudManager* Make(std::vector<std::shared_ptr<engine::Node>> templates) {
    world.BeginBatch();
    auto* m = world.CreateNode("Sky")->AddComponent<CloudManager>();
    m->cloudTemplates = std::move(templates);
    world.EndBatch();
    return m;
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) world.Frame(kFrame);
  }
  static int InTheAir(const CloudManager& m) {
    return static_cast<int>(
        std::count_if(m.listCloundControl.begin(), m.listCloundControl.end(),
                      [](const CloudController* c) { return c->node()->activeInHierarchy(); }));
  }
  engine::World world;
};

struct NameCase {
  const char* node;
  const char* objectName;
};

TEST_F(CloudTest, TheNameOfACloudIsItsNodesNameUpToTheFirstBracket) {
  for (const NameCase c :
       {NameCase{"Puff", "Puff"}, NameCase{"Puff(Clone)", "Puff"}, NameCase{"Puff(a)(b)", "Puff"},
        NameCase{"Puff (1)", "Puff "}, NameCase{"(odd)", ""}}) {
    engine::Node* n = world.CreateNode(c.node);
    EXPECT_EQ(n->AddComponent<CloudController>()->ObjectName(), c.objectName) << c.node;
  }
}

TEST_F(CloudTest, ThePoolGrowsOnlyAsFarAsTheCloudsInTheAirNeed) {
  CloudManager* m = Make({Template("Puff")});
  // One cloud a second, each crossing for 2.5 s: never more than three in the air.
  m->minCreateCloudDelay = m->maxCreateCloudDelay = 1.0f;
  m->minCloudMovingTime = m->maxCloudMovingTime = 2.5f;
  Run(30.0f);
  EXPECT_EQ(m->listCloundControl.size(), 3u);
  EXPECT_LE(InTheAir(*m), 3);
  EXPECT_GE(InTheAir(*m), 2);
}

TEST_F(CloudTest, WithTheDefaultsAboutFifteenCloudsAreInTheAir) {
  CloudManager* m = Make({Template("A"), Template("B"), Template("C")});
  Run(100.0f);
  EXPECT_GE(InTheAir(*m), 9);
  EXPECT_LE(InTheAir(*m), 24);
  EXPECT_GE(m->listCloundControl.size(), static_cast<std::size_t>(InTheAir(*m)));
  // Every cloud is a copy of one of the kinds, parented to the sky.
  for (const CloudController* c : m->listCloundControl) {
    EXPECT_TRUE(std::set<std::string>({"A", "B", "C"}).contains(c->ObjectName()));
    EXPECT_EQ(c->node()->parent(), m->node());
  }
}

TEST_F(CloudTest, KindsOfOneNameAreOneKindCopiedFromTheFirstTemplate) {
  auto first = Template("Puff (1)");
  auto second = Template("Puff (2)");
  const engine::TexturePtr firstTexture = first->GetComponent<engine::SpriteRenderer>()->texture();
  CloudManager* m = Make({first, second});
  Run(20.0f);
  ASSERT_FALSE(m->listCloundControl.empty());
  for (const CloudController* c : m->listCloundControl) EXPECT_EQ(c->spriteRender->texture(), firstTexture);
}

TEST_F(CloudTest, ACloudCrossesTwentyUnitsSidewaysAtOneHeightAndThenFreesItself) {
  CloudManager* m = Make({Template("Puff")});
  m->minCloudMovingTime = m->maxCloudMovingTime = 2.0f;
  m->minCreateCloudDelay = m->maxCreateCloudDelay = 10.0f;
  world.Frame(kFrame);
  ASSERT_EQ(m->listCloundControl.size(), 1u);
  CloudController* cloud = m->listCloundControl.front();
  // The crossing's first step is taken as it starts.
  const float step = CloudManager::kTravel * kFrame / 2.0f;
  const glm::vec3 first = cloud->node()->localPosition();
  const bool fromLeft = std::abs(first.x - m->limitLeft) <= step + 1e-4f;
  EXPECT_TRUE(fromLeft || std::abs(first.x - m->limitRight) <= step + 1e-4f) << first.x;
  const glm::vec3 start{fromLeft ? m->limitLeft : m->limitRight, first.y, 0.0f};
  EXPECT_GE(start.y, m->limitBottom);
  EXPECT_LE(start.y, m->limitTop);
  const float direction = fromLeft ? 1.0f : -1.0f;
  const float alpha = cloud->spriteRender->color().a;
  EXPECT_GE(alpha, m->minCloudAlphaChannel);
  EXPECT_LE(alpha, m->maxCloudAlphaChannel);

  Run(1.0f - kFrame);
  const glm::vec3 mid = cloud->node()->localPosition();
  EXPECT_NEAR(mid.x, start.x + direction * CloudManager::kTravel * 0.5f, 2.0f * step);
  EXPECT_EQ(mid.y, start.y);
  EXPECT_EQ(mid.z, 0.0f);
  Run(1.1f);
  EXPECT_FALSE(cloud->node()->activeInHierarchy());
  EXPECT_NEAR(cloud->node()->localPosition().x, start.x + direction * CloudManager::kTravel, 1e-4f);
}

TEST_F(CloudTest, SettingTheAlphaKeepsTheCloudsColour) {
  engine::Node* n = world.CreateNode("Puff");
  auto* sprite = n->AddComponent<engine::SpriteRenderer>();
  sprite->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
  auto* cloud = n->AddComponent<CloudController>();
  cloud->spriteRender = sprite;
  cloud->SetAlpha(0.3f);
  EXPECT_EQ(sprite->color(), glm::vec4(0.2f, 0.4f, 0.6f, 0.3f));
}

TEST_F(CloudTest, TheGameSkyHasThreePaintedKindsWithSoftEdges) {
  const auto templates = game::MakeCloudTemplates(4.0f);
  ASSERT_EQ(templates.size(), 3u);
  std::set<std::string> names;
  for (const auto& t : templates) {
    EXPECT_FALSE(t->activeSelf());
    const auto* sprite = t->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    const auto& px = sprite->texture()->pixels();
    const int w = sprite->texture()->width();
    const int h = sprite->texture()->height();
    // Transparent round the border, opaque somewhere inside, and partly covered in between.
    int opaque = 0;
    int partial = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint8_t a = px[static_cast<std::size_t>((y * w + x) * 4 + 3)];
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
          EXPECT_EQ(a, 0) << t->name() << " at " << x << "," << y;
        }
        opaque += a == 255;
        partial += a > 0 && a < 255;
      }
    }
    EXPECT_GT(opaque, w * h / 20) << t->name();
    EXPECT_GT(partial, w) << t->name();
    names.insert(t->GetComponent<CloudController>()->ObjectName());
  }
  EXPECT_EQ(names.size(), 3u);
}

}  // namespace
