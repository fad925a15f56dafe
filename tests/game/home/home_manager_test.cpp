// The home-scene ball: its endless bounce with a pulse at each landing, its squash, its
// pause while the character shop is open, and its look following the chosen character.
#include "game/home/home_manager.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/storage/prefs_store.h"
#include "game/ball/character_models.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/player_prefs_controller.h"
#include "game/home/home_ball_scene.h"
#include "platform/vibration.h"
#include "platform/vibration_scripted.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Runs the home scene against preferences held in memory and a scripted vibration facility that
// records what it is asked for. A case changes preferences first if the scene is to see them when
// built, then calls Build.
class HomeBallTest : public ::testing::Test {
 protected:
  HomeBallTest() {
    engine::Prefs::Install(engine::PrefsStore::OpenInMemory());
    engine::Prefs::SetInt(PlayerPrefsController::Vibration_PPK, 1);
    auto facility = std::make_unique<platform::VibrationScripted>();
    // The plain pointer is taken before ownership moves into Vibration, as the unique_ptr is empty
    // afterwards.
    scripted = facility.get();
    platform::Vibration::Install(std::move(facility));
  }
  // Vibration is static, so the facility is taken out again before the next case.
  ~HomeBallTest() override { platform::Vibration::Install(nullptr); }

  // manager is null until this has run, so ball, Shown and PillarYaw can only be used after it.
  // The one frame lets the scene start.
  HomeManager& Build() {
    manager = game::BuildHomeBall(world).manager;
    world.Frame(kFrame);
    return *manager;
  }
  void Run(float seconds) {
    // The cast cuts off the fraction, so rounding can make a run one frame shorter than asked.
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) world.Frame(kFrame);
  }
  engine::Node& ball() const { return *manager->mainCharacterTrans; }
  // A look that was never built has a null entry and counts as not shown.
  bool Shown(std::size_t look) const {
    const engine::Node* n = manager->mainCharacters[look];
    return n && n->activeSelf();
  }
  float PillarYaw() const { return manager->bottomPillarTrans->localEulerAngles().y; }

  engine::World world;
  platform::VibrationScripted* scripted = nullptr;
  HomeManager* manager = nullptr;
};

TEST_F(HomeBallTest, TheBallBouncesForEverAndPulsesAtEachLanding) {
  HomeManager& m = Build();
  EXPECT_TRUE(m.isCharacterEnable);
  Run(6.0f);
  // A bounce of 20 up against 60 down takes two thirds of a second.
  const std::size_t landings = scripted->pulses().size();
  // Six seconds at two thirds of a second each make about 9 landings; the bounds leave room for
  // the start of the bounce and for whole frames.
  EXPECT_GE(landings, 7u);
  EXPECT_LE(landings, 10u);
  for (const int64_t ms : scripted->pulses()) EXPECT_EQ(ms, HomeManager::kLandingVibrationMs);
  // It never sinks through the pillar top nor flies off.
  const float top = m.bottomPillarTrans->position().y;
  for (int i = 0; i < 60; ++i) {
    world.Frame(kFrame);
    EXPECT_GT(ball().position().y, top - 0.5f);
    EXPECT_LT(ball().position().y, top + 5.0f);
    // The pulse of the scale may step past its limit by one frame's change before it turns back,
    // hence the extra scalingFactor * kFrame.
    EXPECT_GE(ball().localScale().x, m.minScale - m.scalingFactor * kFrame);
    EXPECT_LE(ball().localScale().x, m.maxScale + m.scalingFactor * kFrame);
  }
}

TEST_F(HomeBallTest, WithVibrationOffTheLandingsAreStill) {
  // Overrides the 1 set by the fixture, and has to come before Build so the scene starts with it.
  engine::Prefs::SetInt(PlayerPrefsController::Vibration_PPK, 0);
  Build();
  Run(3.0f);
  EXPECT_TRUE(scripted->requests().empty());
}

TEST_F(HomeBallTest, TheCharacterShopHidesAndHoldsTheBallAndItsClosingLetsItGoOn) {
  HomeManager& m = Build();
  Run(1.3f);
  EventManager::GetInstance()->CallCharacterShop();
  EXPECT_FALSE(m.isCharacterEnable);
  EXPECT_FALSE(ball().activeInHierarchy());
  const glm::vec3 at = ball().position();
  const float velocity = m.currentJumpVelocity;
  const float yaw = PillarYaw();
  Run(2.0f);
  // Exact equality is meant: while the shop is open nothing may move, not even by rounding.
  EXPECT_EQ(ball().position(), at);
  EXPECT_EQ(PillarYaw(), yaw);
  EXPECT_EQ(m.currentJumpVelocity, velocity);

  EventManager::GetInstance()->CallCharacterShopClosed();
  EXPECT_TRUE(ball().activeInHierarchy());
  world.Frame(kFrame);
  // A single frame is enough to show that both movements have resumed.
  EXPECT_NE(ball().position(), at);
  EXPECT_NE(PillarYaw(), yaw);
}

TEST_F(HomeBallTest, ThePillarTopTurnsThirtyDegreesASecond) {
  Build();
  const float before = PillarYaw();
  Run(1.0f);
  // The turn is half a degree a frame, so a tolerance of 1 covers a frame lost in Run.
  EXPECT_NEAR(PillarYaw() - before, HomeManager::kPillarTurnSpeed, 1.0f);
}

// Only the plain ball (whose box measures the bounce) is built at first; a look is built on
// the ball when it is first chosen, shown alone, and kept for the next time it is chosen.
TEST_F(HomeBallTest, OnlyTheChosenCharactersLookIsBuiltAndShown) {
  HomeManager& m = Build();
  ASSERT_EQ(m.mainCharacters.size(), static_cast<std::size_t>(CharacterModels::kCount));
  EXPECT_TRUE(Shown(0));
  for (std::size_t i = 1; i < m.mainCharacters.size(); ++i) EXPECT_EQ(m.mainCharacters[i], nullptr) << i;

  PlayerPrefsController::SetPlayerType(3);
  EventManager::GetInstance()->CallChangeCharacter();
  ASSERT_NE(m.mainCharacters[3], nullptr);
  // As a child of the ball, the look moves, scales and hides with it.
  EXPECT_EQ(m.mainCharacters[3]->parent(), &ball());
  for (std::size_t i = 0; i < m.mainCharacters.size(); ++i) EXPECT_EQ(Shown(i), i == 3) << i;

  engine::Node* built = m.mainCharacters[3];
  const std::size_t children = ball().childCount();
  // Goes to the default and back to 3; the same pointer and child count show that the look was
  // reused, not built a second time.
  PlayerPrefsController::SetPlayerType(0);
  EventManager::GetInstance()->CallChangeCharacter();
  PlayerPrefsController::SetPlayerType(3);
  EventManager::GetInstance()->CallChangeCharacter();
  EXPECT_EQ(m.mainCharacters[3], built);
  EXPECT_EQ(ball().childCount(), children);
}

TEST_F(HomeBallTest, AStoredChoiceIsBuiltWithTheScene) {
  // Stored before Build, so no change event is needed for look 9 to appear. Look 0 is built as
  // well but stays hidden.
  PlayerPrefsController::SetPlayerType(9);
  HomeManager& m = Build();
  ASSERT_NE(m.mainCharacters[0], nullptr);
  for (std::size_t i = 0; i < m.mainCharacters.size(); ++i) EXPECT_EQ(Shown(i), i == 9) << i;
}

TEST_F(HomeBallTest, ASelectionWithNoSuchBallShowsTheDefaultBall) {
  HomeManager& m = Build();
  // Below the range, exactly one past its last index, and far beyond it.
  for (const int stored : {-2, static_cast<int>(m.mainCharacters.size()), 1000}) {
    PlayerPrefsController::SetPlayerType(stored);
    EventManager::GetInstance()->CallChangeCharacter();
    for (std::size_t i = 0; i < m.mainCharacters.size(); ++i)
      EXPECT_EQ(Shown(i), i == 0) << stored << " look " << i;
  }
}

// Disabling the component ends its listening, so the ball stays visible when the shop opens.
TEST_F(HomeBallTest, ADisabledHomeBallNoLongerHearsTheShop) {
  HomeManager& m = Build();
  m.SetEnabled(false);
  EventManager::GetInstance()->CallCharacterShop();
  EXPECT_TRUE(ball().activeInHierarchy());
}

}  // namespace
