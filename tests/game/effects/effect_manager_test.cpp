// The pooled effects: decals that reuse their slot once faded, rings smashed clearing every
// decal, the fading ring's shape and colour over its half second, and the dust burst's life.
#include "game/effects/effect_manager.h"

#include <functional>

#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/effects/effect_templates.h"
#include "game/effects/fading_stack_controller.h"
#include "game/effects/splashes_texture_controller.h"
#include "game/level/ring_geometry.h"
#include "game/scenes/ball_scene.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Its alpha of 1 is higher than a decal may have, so the opacity checks can tell the decal's own
// alpha from the colour passed in.
const glm::vec4 kBlue{0.2f, 0.4f, 1.0f, 1.0f};

class EffectsTest : public ::testing::Test {
 protected:
  EffectsTest() {
    // A fixed seed makes the random choices the same in each run, so a failure can be repeated.
    engine::Random::Seed(99);
    const game::BallTuning tuning;
    const EffectTemplates::Sprites sprites = EffectTemplates::MakeSprites();
    effects = world.CreateNode("EffectManager")->AddComponent<EffectManager>();
    const EffectTemplates::Sizes sizes = game::EffectSizes(tuning);
    // The templates are in place before the first effect is asked for, because a pool with no free
    // entry grows by copying them.
    effects->fadingStackTemplate = EffectTemplates::FadingRing(
        {Kelvaro::kRingInnerRadius, Kelvaro::kRingOuterRadius, Kelvaro::kRingHeight});
    effects->splashesTextureTemplate = EffectTemplates::SplashDecal(sizes, sprites);
    effects->splashesDustTemplate = EffectTemplates::DustBurst(sizes, sprites);
    ringA = world.CreateNode("RingA");
    ringB = world.CreateNode("RingB");
    ringB->SetPosition({0.0f, -2.0f, 0.0f});
    // One frame before the test body lets the new components start.
    world.Frame(kFrame);
  }
  // Runs a frame first and asks afterwards, so at least one frame passes even if the condition
  // already held. It gives up with false after the limit; 400 frames are about 6.7 seconds.
  bool FramesUntil(const std::function<bool()>& done, int limit = 400) {
    for (int i = 0; i < limit; ++i) {
      world.Frame(kFrame);
      if (done()) return true;
    }
    return false;
  }
  // The pool's own list, not a copy, so a later call sees entries added since. Faded decals stay
  // in it as inactive entries, and its size shows how far the pool has grown.
  const std::vector<SplashesTextureController*>& decals() const {
    return effects->listSplashesTextureControl();
  }
  static bool Active(const engine::Component* c) { return c->node()->activeInHierarchy(); }

  // Owns the nodes. The pointers below are borrowed and become invalid when their node is
  // destroyed.
  engine::World world;
  EffectManager* effects = nullptr;
  engine::Node* ringA = nullptr;
  engine::Node* ringB = nullptr;
};

TEST_F(EffectsTest, ASecondDecalWhileTheFirstFadesIsNewAndAThirdAfterItReusesTheFirst) {
  effects->CreateSplashesTextureEffect({0, 0.3f, 0}, kBlue, ringA);
  world.Frame(kFrame);
  // The first decal is one frame into its fade and so not free, which forces a second entry.
  effects->CreateSplashesTextureEffect({0, 0.3f, 0}, kBlue, ringA);
  ASSERT_EQ(decals().size(), 2u);
  EXPECT_NE(decals()[0], decals()[1]);
  SplashesTextureController* first = decals()[0];
  ASSERT_TRUE(FramesUntil([&] { return !Active(first); }));
  EXPECT_EQ(first->node()->parent(), nullptr) << "a faded decal leaves its ring";
  // The scale is put back as the decal leaves its ring, so the next use does not start from an old
  // one.
  EXPECT_EQ(first->node()->localScale(), glm::vec3(1.0f));
  effects->CreateSplashesTextureEffect({0, 0.3f, 0}, kBlue, ringB);
  ASSERT_EQ(decals().size(), 2u) << "the pool grew although an entry was free";
  EXPECT_TRUE(Active(first));
  // The same entry moves to the other ring: reuse sets the parent anew and does not remember the
  // old one.
  EXPECT_EQ(first->node()->parent(), ringB);
}

TEST_F(EffectsTest, ADecalLiesFlatOnItsRingAndMovesWithIt) {
  effects->CreateSplashesTextureEffect({0.5f, 0.3f, -1.0f}, kBlue, ringA);
  engine::Node* decal = decals()[0]->node();
  EXPECT_NEAR(decal->eulerAngles().x, 90.0f, 1e-3f);
  EXPECT_EQ(decal->parent(), ringA);
  ringA->SetPosition({0.0f, 1.0f, 0.0f});
  // 0.3 plus the ring's rise of 1 gives 1.3. The decal moves because it is the ring's child; no
  // effect call is made in between.
  EXPECT_NEAR(decal->position().y, 1.3f, 1e-5f);
}

TEST_F(EffectsTest, DisableSplashTextureTakesEveryAttachedDecalOffAtOnce) {
  effects->CreateSplashesTextureEffect({0, 0.3f, 0}, kBlue, ringA);
  effects->CreateSplashesTextureEffect({0, -1.7f, 0}, kBlue, ringB);
  effects->CreateSplashesTextureEffect({0, 5.0f, 0}, kBlue, nullptr);  // lying loose
  ASSERT_EQ(decals().size(), 3u);
  effects->DisableSplashTexture();
  // Covers just the two decals laid on rings; the third has no parent and is checked separately.
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(Active(decals()[static_cast<std::size_t>(i)])) << "decal " << i;
    EXPECT_EQ(decals()[static_cast<std::size_t>(i)]->node()->parent(), nullptr) << "decal " << i;
  }
  EXPECT_TRUE(Active(decals()[2])) << "a decal on no ring is left alone";
  // Destroying a ring now takes no pooled decal with it.
  world.DestroyImmediate(ringA);
  EXPECT_EQ(decals().size(), 3u);
  // The decal once laid on the destroyed ring still has its node, because it was detached first.
  EXPECT_NE(decals()[0]->node(), nullptr);
}

TEST_F(EffectsTest, ADecalIsNeverMoreOpaqueThanFourFifthsAndFadesOut) {
  // Forty decals laid in the same frame cannot reuse one another, so the limits are checked on
  // forty separate random draws.
  for (int i = 0; i < 40; ++i) effects->CreateSplashesTextureEffect({0, 0.3f, 0}, kBlue, ringA);
  for (SplashesTextureController* d : decals()) {
    const glm::vec4 c = d->spRender->color();
    // The frame that lays a decal takes the first step of its fade (of at least a second).
    EXPECT_GE(c.a, SplashesTextureController::kMinAlpha *
                           (1.0f - kFrame / SplashesTextureController::kMinFadeSeconds) -
                       1e-6f);
    EXPECT_LE(c.a, SplashesTextureController::kMaxAlpha);
    EXPECT_EQ(glm::vec3(c), glm::vec3(kBlue)) << "tinted with the given colour";
  }
  // Any decal will do here, since they all began fading in the same frame.
  const float start = decals()[0]->spRender->color().a;
  world.Frame(kFrame);
  world.Frame(kFrame);
  EXPECT_LT(decals()[0]->spRender->color().a, start);
  ASSERT_TRUE(FramesUntil([&] {
    for (SplashesTextureController* d : decals())
      if (Active(d)) return false;
    return true;
  }));
}

TEST_F(EffectsTest, AFadingRingGrowsFlattensAndFadesInHalfASecondThenComesBackFresh) {
  effects->CreateFadingStackEffect({0.0f, -3.0f, 4.0f});
  ASSERT_EQ(effects->listFadingStackControl().size(), 1u);
  FadingStackController* fade = effects->listFadingStackControl()[0];
  engine::MeshRenderer* render = fade->render;
  // Faded through the tint: the pool's rings keep one material and so one draw call.
  EXPECT_EQ(render->sharedMaterial(),
            effects->fadingStackTemplate->GetComponent<engine::MeshRenderer>()->sharedMaterial());
  EXPECT_LT(render->tint().a, 1.0f) << "the first step did not fade";
  EXPECT_EQ(fade->node()->position(), glm::vec3(0.0f, -3.0f, 4.0f));
  EXPECT_LT(fade->node()->localScale().y, 1.0f);
  // One frame is a thirtieth of the half second, so the height has already left 1 but must still
  // be close to it.
  EXPECT_GT(fade->node()->localScale().y, 0.9f) << "it did not start from scale 1";

  glm::vec3 lastScale{0.0f};
  glm::vec4 lastColor{0.0f};
  int frames = 0;
  ASSERT_TRUE(FramesUntil([&] {
    ++frames;
    // Recorded only while the ring is active. Its tint is put back when it goes, so the end values
    // have to come from the last visible frame.
    if (Active(fade)) {
      lastScale = fade->node()->localScale();
      lastColor = render->tint();
    }
    return !Active(fade);
  }));
  // The count misses the step taken at creation and includes the frame that hides the ring, hence
  // the tolerance of a few frames.
  EXPECT_NEAR(static_cast<float>(frames) * kFrame, EffectManager::kFadingTime, 2.5f * kFrame);
  EXPECT_NEAR(lastScale.x, EffectManager::kFadingScaleFactor, 1e-4f);
  EXPECT_NEAR(lastScale.z, EffectManager::kFadingScaleFactor, 1e-4f);
  // The ring ends completely flat while its width and depth reach the full growth factor.
  EXPECT_NEAR(lastScale.y, 0.0f, 1e-5f);
  EXPECT_NEAR(lastColor.a, 0.0f, 1e-5f) << "it ended visible";
  EXPECT_EQ(render->tint(), glm::vec4(1.0f)) << "the colour was not put back for the next use";

  effects->CreateFadingStackEffect({0.0f, -5.0f, 4.0f});
  ASSERT_EQ(effects->listFadingStackControl().size(), 1u);
  // The same entry again: height and width start near 1, not from the flat, wide shape the last
  // fade ended with.
  EXPECT_GT(fade->node()->localScale().y, 0.9f);
  EXPECT_LT(fade->node()->localScale().x, 1.1f);
}

TEST_F(EffectsTest, ADustBurstPlaysForItsLifetimeThenFreesItsSlot) {
  effects->CreateSplashesDustEffect({0.0f, 1.0f, 0.0f});
  ASSERT_EQ(effects->listSplashesDustParticle().size(), 1u);
  engine::ParticleSystem* dust = effects->listSplashesDustParticle()[0];
  world.Frame(kFrame);
  EXPECT_GT(dust->particleCount(), 0);
  // Read from the burst itself, so the expected duration follows the template if its lifetime
  // changes.
  const float life = dust->startLifetimeMultiplier();
  int frames = 0;
  ASSERT_TRUE(FramesUntil([&] {
    ++frames;
    return !Active(dust);
  }));
  EXPECT_NEAR(static_cast<float>(frames) * kFrame, life, 2.0f * kFrame);
  effects->CreateSplashesDustEffect({0.0f, 2.0f, 0.0f});
  // Still one entry: the finished burst had freed its slot, and the second call plays the same
  // particle system at the new place.
  EXPECT_EQ(effects->listSplashesDustParticle().size(), 1u);
  EXPECT_TRUE(Active(dust));
  EXPECT_EQ(dust->node()->position(), glm::vec3(0.0f, 2.0f, 0.0f));
}

}  // namespace
