#pragma once
// IngameManager: the manager of the in-game scene (a scene singleton, one per level attempt).
// When the scene starts it builds the level the player is on — band, colours, ring records,
// pillar height and rotation, the rings themselves — and starts play. During play it holds
// the level's state (announced through GameStateChanged), keeps the one-revive rule, answers
// the ball's question for the platform below it, counts smashed rings for the HUD, and on
// completion saves the next level and reports it. A new attempt loads the scene anew, so
// nothing is ever rebuilt during play.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/delegate.h"
#include "engine/core/node.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "game/foundation/game_sound.h"
#include "game/foundation/tuning.h"
#include "game/level/level_config.h"
#include "game/level/level_enums.h"
#include "game/level/stack_data.h"

class CenterPillarController;
class StackController;

// Its authored values (testingLevel, reviveWaitTime, the tower's place and spacing) and their
// defaults come from the tuning registry (game/foundation/tuning.h).
class IngameManager : public engine::Behaviour<IngameManager>,
                      public engine::Singleton<IngameManager>,
                      public game::LevelTuning {
 public:
  // The shader of every ring material.
  static constexpr std::string_view kRingShader = "Custom/self-illumni-spec";
  // Odd levels below this keep the pillar turning one way.
  static constexpr int kStaticRotationBelowLevel = 20;
  // Levels up to this one open the tutorial, once per run.
  static constexpr int kTutorialMaxLevel = 9;
  // The pillar reaches this far below the platform's top, into the stand.
  static constexpr float kPillarBelowPlatform = 5.5f;
  static constexpr int kTargetFrameRate = 60;
  static constexpr float kReviveMusicDelaySeconds = 0.5f;
  // In an alternate group an even ring draws from this many values and is deadly for the
  // lowest kAlternateDeadlyDraws of them (3 in 7).
  static constexpr int kAlternateDraws = 7;
  static constexpr int kAlternateDeadlyDraws = 3;
  // The saved level never goes past this; completing it replays it.
  static constexpr int kLargestLevel = INT32_MAX;

  // Every change of the level's state, with the new state. Handlers run inside the operation
  // that changed it, before the operation goes on.
  static inline engine::Delegate<Kelvaro::IngameState> GameStateChanged;
  // The level manager reports upward and never reaches the screens or the services. These
  // are raised inside the operation at the moment it happens; the director, the in-game view
  // and the services subscribe while they are enabled.
  // The level scene has started, with the scene's name: the director shows its view.
  static inline engine::Delegate<std::string_view> SceneStarted;
  // A level up to kTutorialMaxLevel has started: whoever keeps the run's tutorial flag opens
  // the tutorial through CallTutorial, unless this run has shown it already.
  static inline engine::Delegate<IngameManager&> TutorialDue;
  // CallTutorial has opened the tutorial.
  static inline engine::Delegate<> TutorialShown;
  // After each smash: the share of the level's rings smashed (1 for a tower without rings).
  static inline engine::Delegate<float> ProgressChanged;
  static inline engine::Delegate<Kelvaro::GameSound> SoundAsked;
  // Play has gone on after a revive and the music may follow.
  static inline engine::Delegate<> MusicResumeAsked;
  // A level that counts (not a test level) is complete and the next one is saved.
  static inline engine::Delegate<int> LevelCompleted;

  // ---- authored (the tuning values are LevelTuning's fields) ----
  // testingLevel not 0: this level is played instead of the saved one, as a test level whose
  // completion is neither saved nor reported.
  // The bands, in search order; shared with every later attempt of the run.
  std::shared_ptr<const Kelvaro::LevelTable> listLevelConfig;
  CenterPillarController* centerPillarControl = nullptr;
  engine::Node* bottomPillarTrans = nullptr;
  engine::Node* sunTrans = nullptr;
  // The background gradient ("_TopColor", "_BottomColor").
  engine::MaterialPtr backgroundMaterial;
  // Shared by every deadly segment of the level.
  engine::MaterialPtr deadlyStackPartMaterial;
  std::vector<engine::ParticleSystem*> completedLevelEffects;

  // ---- read by the HUD and the ball ----
  glm::vec4 hudColor{0.0f};
  // The rings still standing, highest first; a ring removes itself as it is smashed.
  std::vector<StackController*> stacks;

  int CurrentLevel() const { return currentLevel_; }
  bool IsRevived() const { return isRevived_; }
  float ReviveWaitTime() const { return reviveWaitTime; }
  Kelvaro::IngameState IngameState() const { return gameState_; }

  // ---- state operations (none checks the state it starts from) ----
  void PlayingGame();
  void Revive();
  void GameOver();
  void CompletedLevel();
  void Pause();
  void PauseClosed();
  void CallTutorial();
  void TutorialClosed();
  void ContinueWithStarsOpenShop();
  void SetContinueGame();

  // The height the ball lands on next: the top of the highest standing ring (handed back in
  // `stackController`), or the bottom platform's height when none stands (nullptr).
  float GetTopYAxisOfClosestPlatform(StackController*& stackController);
  // One ring smashed: advance the HUD's level progress.
  void UpdateCurrentBrokenStack();

  // ---- the level as built ----
  // nullptr when no band contains the level.
  const Kelvaro::LevelConfig* currentLevelConfig() const { return currentLevelConfig_; }
  // Position of the current band in listLevelConfig, or -1.
  int currentBandIndex() const { return currentBandIndex_; }
  const std::vector<Kelvaro::StackData>& listStackData() const { return listStackData_; }
  int totalStack() const { return totalStack_; }
  int currentBrokenStack() const { return currentBrokenStack_; }
  int stackCount() const { return stackCount_; }

  // The level saved after completing `level`: the next one, but never past kLargestLevel.
  static int NextSavedLevel(int level);

  // Runs after every other start step of the scene: play begins at the end of this one, and
  // the ball must already be in its starting state when it hears so.
  int ExecutionOrder() const override { return 1000; }
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void RemapReferences(const engine::Remap& remap) override;

 private:
  void SetIngameState(Kelvaro::IngameState state);
  void CreateStackData(const std::vector<Kelvaro::StackConfig>& listStackConfig);
  void DropGroupsWithoutTemplate();
  void PlaceSun();
  int ReadLevel();
  float MeasureRingHeight();
  void SizePillar(float ringHeight);
  void SetUpPillarRotation();
  void PlaceRings();
  void TraceTower() const;
  engine::Routine CRResumeMusic();

  int currentLevel_ = 0;
  bool isRevived_ = false;
  Kelvaro::IngameState gameState_ = Kelvaro::IngameState::Ingame_GameOver;
  const Kelvaro::LevelConfig* currentLevelConfig_ = nullptr;
  int currentBandIndex_ = -1;
  std::vector<Kelvaro::StackData> listStackData_;
  glm::vec3 nextStackPosition_{0.0f};
  int totalStack_ = 0;
  int currentBrokenStack_ = 0;
  int stackCount_ = 0;
  // One material per ring group, shared by the group's rings.
  std::vector<engine::MaterialPtr> groupMaterials_;
};
