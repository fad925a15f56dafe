// Sky clouds: the pool made up front as large as the clouds that can be in the air at once,
// kinds told apart by name, a free cloud taking another kind's look, and one cloud's crossing.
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

// Each call makes its own texture object, so comparing texture pointers is enough to tell which
// template a cloud was copied from. The node ends up inactive and outside any world, so it never
// counts as a cloud itself.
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
  // A fixed seed repeats the same delays, kinds and heights on each run, so a failure can be
  // reproduced.
  CloudTest() { engine::Random::Seed(7); }
  CloudManager* Make(std::vector<std::shared_ptr<engine::Node>> templates) {
    // The batch holds back the manager's waking until its templates are set.
    world.BeginBatch();
    auto* m = world.CreateNode("Sky")->AddComponent<CloudManager>();
    m->cloudTemplates = std::move(templates);
    world.EndBatch();
    return m;
  }
  // The frame count is cut to a whole number, so a run can end one frame short of the time asked.
  // Checks after a run need to allow for that.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) world.Frame(kFrame);
  }
  // A cloud is free when its node is inactive, so counting active nodes gives the clouds that are
  // crossing now.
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

// The cut is made at the bracket and nothing is trimmed, so "Puff (1)" keeps its trailing space. A
// name that starts with a bracket comes out empty.
TEST_F(CloudTest, TheNameOfACloudIsItsNodesNameUpToTheFirstBracket) {
  for (const NameCase c :
       {NameCase{"Puff", "Puff"}, NameCase{"Puff(Clone)", "Puff"}, NameCase{"Puff(a)(b)", "Puff"},
        NameCase{"Puff (1)", "Puff "}, NameCase{"(odd)", ""}}) {
    engine::Node* n = world.CreateNode(c.node);
    EXPECT_EQ(n->AddComponent<CloudController>()->ObjectName(), c.objectName) << c.node;
  }
}

TEST_F(CloudTest, ThePoolIsMadeAtTheStartAndNeverGrowsWhileTheSkyPlays) {
  CloudManager* m = Make({Template("Puff")});
  // One cloud a second, each crossing for 2.5 s: never more than three in the air; the bound
  // (a crossing's length over the shortest delay, rounded up, plus one) is four.
  m->minCreateCloudDelay = m->maxCreateCloudDelay = 1.0f;
  m->minCloudMovingTime = m->maxCloudMovingTime = 2.5f;
  EXPECT_EQ(m->MostAlive(), 4u);
  world.Frame(kFrame);
  EXPECT_EQ(m->listCloundControl.size(), 4u);
  int most = 0;
  // Thirty seconds of frames let clouds be launched and freed many times over, so a cloud that was
  // not reused would show up as a larger pool.
  for (int i = 0; i < 30 * 60; ++i) {
    world.Frame(kFrame);
    most = std::max(most, InTheAir(*m));
  }
  EXPECT_EQ(m->listCloundControl.size(), 4u);
  EXPECT_EQ(most, 3);
}

struct BoundCase {
  float minDelay;
  float maxCrossing;
  std::size_t most;
};

TEST_F(CloudTest, ThePoolBoundFollowsTheTimingsAndIsCapped) {
  CloudManager* m = Make({Template("Puff")});
  // 35 / 1 gives 35, plus one is 36. 3 / 2 is 1.5, rounded up to 2, plus one is 3. 1 / 0.5 is 2,
  // plus one is 3. A delay of zero has no usable quotient and 35 / 0.01 would ask for about 3500
  // clouds, so both end at the cap.
  for (const BoundCase c : {BoundCase{1.0f, 35.0f, 36}, BoundCase{2.0f, 3.0f, 3}, BoundCase{0.5f, 1.0f, 3},
                            BoundCase{0.0f, 35.0f, CloudManager::kMostPooled},
                            BoundCase{0.01f, 35.0f, CloudManager::kMostPooled}}) {
    m->minCreateCloudDelay = c.minDelay;
    m->maxCloudMovingTime = c.maxCrossing;
    EXPECT_EQ(m->MostAlive(), c.most) << c.minDelay << " " << c.maxCrossing;
  }
}

TEST_F(CloudTest, AFreeCloudOfAnotherKindTakesOnTheLookOfTheKindAsked) {
  auto a = Template("A");
  auto b = Template("B");
  auto* bSprite = b->GetComponent<engine::SpriteRenderer>();
  // Size, colour and sorting order are all made different from A's, so a look that is only partly
  // copied fails at least one check below.
  bSprite->SetSize({3.0f, 1.5f});
  bSprite->SetColor({0.5f, 0.6f, 0.7f, 1.0f});
  bSprite->SetSortingOrder(-7);
  CloudManager* m = Make({a, b});
  // A new cloud every second, each crossing for 1.5 s: a pool of three (A, B, A) with two in
  // the air at most, so two clouds of B in the air at once need an A to become a B.
  m->minCreateCloudDelay = m->maxCreateCloudDelay = 1.0f;
  m->minCloudMovingTime = m->maxCloudMovingTime = 1.5f;
  world.Frame(kFrame);
  ASSERT_EQ(m->listCloundControl.size(), 3u);
  // The names are copied as strings because the clouds may have other names by the time they are
  // compared.
  std::vector<std::string> made;
  for (const CloudController* c : m->listCloundControl) made.emplace_back(c->ObjectName());
  Run(60.0f);
  ASSERT_EQ(m->listCloundControl.size(), 3u);
  int changed = 0;
  for (std::size_t i = 0; i < made.size(); ++i) {
    const CloudController* c = m->listCloundControl[i];
    // Adds one for a cloud whose name is no longer the one it was made with.
    changed += made[i] != c->ObjectName();
    const bool isB = c->ObjectName() == "B";
    // Each cloud is held against the template of the kind it has now, not the kind it started as.
    const auto* look = (isB ? b : a)->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(c->spriteRender->texture(), look->texture()) << c->node()->name();
    EXPECT_EQ(c->spriteRender->uvRect(), look->uvRect()) << c->node()->name();
    EXPECT_EQ(c->spriteRender->size(), look->size());
    EXPECT_EQ(c->spriteRender->sortingOrder(), look->sortingOrder());
    // Alpha is left out because each crossing picks its own, so it need not match the template.
    EXPECT_EQ(glm::vec3(c->spriteRender->color()), glm::vec3(look->color()));
  }
  // Without at least one change, the comparisons above would hold for clouds that never switched
  // kind and would prove nothing.
  EXPECT_GT(changed, 0) << "no cloud ever took another kind's look";
}

TEST_F(CloudTest, WithTheDefaultsAboutFifteenCloudsAreInTheAir) {
  CloudManager* m = Make({Template("A"), Template("B"), Template("C")});
  world.Frame(kFrame);
  const std::size_t pool = m->listCloundControl.size();
  EXPECT_EQ(pool, 36u);
  Run(100.0f);
  EXPECT_EQ(m->listCloundControl.size(), pool) << "the sky makes no cloud while it plays";
  // The range is wide because the delays and crossing times vary, so the number in the air at a
  // given moment moves around the average.
  EXPECT_GE(InTheAir(*m), 9);
  EXPECT_LE(InTheAir(*m), 24);
  EXPECT_GE(m->listCloundControl.size(), static_cast<std::size_t>(InTheAir(*m)));
  // Every cloud is a copy of one of the kinds, parented to the sky.
  for (const CloudController* c : m->listCloundControl) {
    EXPECT_TRUE(std::set<std::string>({"A", "B", "C"}).contains(std::string(c->ObjectName())));
    EXPECT_EQ(c->node()->parent(), m->node());
  }
}

TEST_F(CloudTest, KindsOfOneNameAreOneKindCopiedFromTheFirstTemplate) {
  // Both names are cut to "Puff ", so the two templates count as one kind. Their textures are
  // separate objects, which makes a copy from the second one visible.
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
  // The bound is 2 / 10 rounded up to 1, plus one, so the pool holds two. The long delay also
  // keeps a second launch out of the time this test covers, so the front cloud is the one that
  // flies.
  m->minCreateCloudDelay = m->maxCreateCloudDelay = 10.0f;
  world.Frame(kFrame);
  ASSERT_EQ(m->listCloundControl.size(), 2u);
  CloudController* cloud = m->listCloundControl.front();
  // The crossing's first step is taken as it starts.
  const float step = CloudManager::kTravel * kFrame / 2.0f;
  const glm::vec3 first = cloud->node()->localPosition();
  // The frame that launched the cloud has already moved it, so its start is recovered as the limit
  // lying within one step of it. A step is 20 / 60 / 2, about 0.17 units, and the small extra
  // allows for rounding.
  const bool fromLeft = std::abs(first.x - m->limitLeft) <= step + 1e-4f;
  EXPECT_TRUE(fromLeft || std::abs(first.x - m->limitRight) <= step + 1e-4f) << first.x;
  const glm::vec3 start{fromLeft ? m->limitLeft : m->limitRight, first.y, 0.0f};
  EXPECT_GE(start.y, m->limitBottom);
  EXPECT_LE(start.y, m->limitTop);
  const float direction = fromLeft ? 1.0f : -1.0f;
  const float alpha = cloud->spriteRender->color().a;
  EXPECT_GE(alpha, m->minCloudAlphaChannel);
  EXPECT_LE(alpha, m->maxCloudAlphaChannel);

  // One step was taken in the first frame, so this run brings the crossing to about one second of
  // its two, or 10 units. The tolerance of two steps covers the frame that Run may drop.
  Run(1.0f - kFrame);
  const glm::vec3 mid = cloud->node()->localPosition();
  EXPECT_NEAR(mid.x, start.x + direction * CloudManager::kTravel * 0.5f, 2.0f * step);
  EXPECT_EQ(mid.y, start.y);
  EXPECT_EQ(mid.z, 0.0f);
  // Goes just past the end at 2 s. The freed cloud stays where its crossing ended, which is why
  // its position can still be checked.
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

TEST_F(CloudTest, TheGameSkyHasThreePaintedKindsWithSoftEdgesOnOneSheet) {
  const auto templates = game::MakeCloudTemplates(4.0f);
  ASSERT_EQ(templates.size(), 3u);
  std::set<std::string> names;
  // Holds the top coordinate of each kind's band. Three different values at the end show that no
  // two kinds start at the same height on the sheet.
  std::set<float> bands;
  const engine::Texture* sheet = templates[0]->GetComponent<engine::SpriteRenderer>()->texture().get();
  ASSERT_NE(sheet, nullptr);
  for (const auto& t : templates) {
    EXPECT_FALSE(t->activeSelf());
    const auto* sprite = t->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    // One sheet for every kind (one draw call), each kind in a band of its own.
    EXPECT_EQ(sprite->texture().get(), sheet) << t->name();
    // The rectangle is x, y, width and height as fractions of the sheet. The edges are rounded to
    // the nearest pixel, since a plain cast could turn 63.9999 into 63 and check the wrong column.
    const glm::vec4 r = sprite->uvRect();
    bands.insert(r.y);
    const auto& px = sheet->pixels();
    const int w = sheet->width();
    const int x0 = static_cast<int>(std::lround(r.x * static_cast<float>(w)));
    const int x1 = static_cast<int>(std::lround((r.x + r.z) * static_cast<float>(w)));
    const int y0 = static_cast<int>(std::lround(r.y * static_cast<float>(sheet->height())));
    const int y1 = static_cast<int>(std::lround((r.y + r.w) * static_cast<float>(sheet->height())));
    ASSERT_GT(x1 - x0, 0);
    ASSERT_GT(y1 - y0, 0);
    // Transparent round the band's border, opaque somewhere inside, and partly covered in between.
    int opaque = 0;
    int partial = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        // Pixels are four bytes each, stored row by row, with alpha last. In a sheet 10 wide, the
        // pixel at x 2, y 1 has its alpha at (10 + 2) * 4 + 3 = 51.
        const uint8_t a = px[static_cast<std::size_t>((y * w + x) * 4 + 3)];
        if (x == x0 || y == y0 || x == x1 - 1 || y == y1 - 1) {
          EXPECT_EQ(a, 0) << t->name() << " at " << x << "," << y;
        }
        opaque += a == 255;
        partial += a > 0 && a < 255;
      }
    }
    const int area = (x1 - x0) * (y1 - y0);
    // At least a twentieth of the band must be fully opaque, so a faint smear fails. More partly
    // covered pixels than the band is wide means a soft outline, not a few stray pixels.
    EXPECT_GT(opaque, area / 20) << t->name();
    EXPECT_GT(partial, x1 - x0) << t->name();
    names.insert(std::string(t->GetComponent<CloudController>()->ObjectName()));
  }
  EXPECT_EQ(names.size(), 3u);
  EXPECT_EQ(bands.size(), 3u);

  // Released once uploaded, the sheet is painted again byte for byte when read.
  const std::vector<uint8_t> painted = sheet->pixels();
  sheet->ReleasePixels();
  EXPECT_FALSE(sheet->pixelsOnCpu());
  EXPECT_EQ(sheet->cpuBytes(), 0u);
  EXPECT_EQ(sheet->pixels(), painted);
}

}  // namespace
