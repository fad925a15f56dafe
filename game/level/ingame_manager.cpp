/*
 * Builds a level's tower from its band and then keeps the state of play. Start reads the level,
 * finds the band, turns its ring groups into shuffled records, sizes the pillar from those records
 * and places the rings under it, and only then announces play. The records in listStackData_ and
 * the count in totalStack_ must agree, since the pillar length comes from the first and the
 * progress from the second. Afterwards the ball asks for its next landing height and reports
 * smashed rings, while the state operations all pass through SetIngameState, which announces real
 * changes only.
 */
#include "game/level/ingame_manager.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/toolchain_compat.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/storage/prefs_store.h"
#include "game/foundation/player_prefs_controller.h"
#include "game/level/center_pillar_controller.h"
#include "game/level/center_pillar_data.h"
#include "game/level/pool_manager.h"
#include "game/level/stack_controller.h"
#include "game/level/stack_part_controller.h"

using Kelvaro::IngameState;
using Kelvaro::StackType;

namespace {

constexpr int kFirstLevel = 1;
constexpr float kSunFlipChance = 0.5f;

// A random version-4 UUID drawn from the engine's generator, so a seeded run orders its ring
// groups the same way every time.
struct Uuid {
  std::array<uint8_t, 16> bytes{};
  bool operator==(const Uuid&) const = default;
  // Orders by the bytes from first to last, which is what lets the pairs in CreateStackData be
  // sorted on their key.
  auto operator<=>(const Uuid& other) const { return engine::compat::CompareThreeWay(bytes, other.bytes); }
};

Uuid NewUuidV4() {
  Uuid u;
  for (std::size_t word = 0; word < 4; ++word) {
    const uint32_t bits = engine::Random::Next();
    // The low byte goes first: a draw of 0x11223344 is stored as 44 33 22 11.
    for (std::size_t b = 0; b < 4; ++b) u.bytes[word * 4 + b] = static_cast<uint8_t>(bits >> (8 * b));
  }
  // The version and variant take fixed bits and leave 122 random ones. A byte of 0xAB becomes 0x4B
  // here, and 0xFF becomes 0xBF on the next line.
  u.bytes[6] = static_cast<uint8_t>((u.bytes[6] & 0x0Fu) | 0x40u);  // version 4
  u.bytes[8] = static_cast<uint8_t>((u.bytes[8] & 0x3Fu) | 0x80u);  // RFC 4122 variant
  return u;
}

}  // namespace

// ------------------------------------------------------------------------------ lifecycle

void IngameManager::Awake() { RegisterInstance(this); }

void IngameManager::OnDestroy() { UnregisterInstance(this); }

void IngameManager::RemapReferences(const engine::Remap& remap) {
  centerPillarControl = remap(centerPillarControl);
  bottomPillarTrans = remap(bottomPillarTrans);
  sunTrans = remap(sunTrans);
  for (engine::ParticleSystem*& effect : completedLevelEffects) effect = remap(effect);
}

void IngameManager::Start() {
  if (SceneStarted.empty()) engine::log::Debug("level start: nobody to tell that the scene is ready");
  // Raised before the level is read or built, so a handler of a fresh manager still finds level 0
  // and no rings.
  SceneStarted.Raise(world()->activeScene());

  stacks.clear();
  isRevived_ = false;
  nextStackPosition_ = glm::vec3(stackXPosition, firstStackYPosition, stackZPosition);

  for (engine::ParticleSystem* effect : completedLevelEffects)
    if (effect) effect->node()->SetActive(false);

  PlaceSun();
  currentLevel_ = ReadLevel();

  currentLevelConfig_ = nullptr;
  currentBandIndex_ = -1;
  if (listLevelConfig) {
    for (std::size_t i = 0; i < listLevelConfig->size(); ++i) {
      // The first band that contains the level wins, so the table's order decides where bands
      // overlap.
      if ((*listLevelConfig)[i].Contains(currentLevel_)) {
        // Points into the table itself, which listLevelConfig keeps alive.
        currentLevelConfig_ = &(*listLevelConfig)[i];
        currentBandIndex_ = static_cast<int>(i);
        break;
      }
    }
  }

  if (currentLevelConfig_) {
    const Kelvaro::LevelConfig& band = *currentLevelConfig_;
    if (!deadlyStackPartMaterial) {
      engine::log::Warn("the level has no deadly material; one is made for it");
      deadlyStackPartMaterial = engine::Material::Create(kRingShader);
      deadlyStackPartMaterial->SetEnableInstancing(true);
    }
    deadlyStackPartMaterial->SetColor(band.DeadlyPartColor());
    if (backgroundMaterial) {
      backgroundMaterial->SetColor("_TopColor", band.BackgroundTopColor());
      backgroundMaterial->SetColor("_BottomColor", band.BackgroundBottomColor());
    }
    hudColor = band.HudColor();

    // The order matters: the records are made and counted, then groups that cannot be served are
    // taken out, and only then is the pillar sized from what is left.
    CreateStackData(band.ListStackConfigElement());
    DropGroupsWithoutTemplate();
    SizePillar(MeasureRingHeight());
    SetUpPillarRotation();
    engine::log::Info("level {}: band {} '{}', {} rings in {} groups", currentLevel_, currentBandIndex_,
                      band.Name(), totalStack_, listStackData_.size());
  } else {
    // Play starts all the same: the ball's first landing is on the platform, which completes
    // the level at once.
    engine::log::Error("level {} is in no band of the level table: it has no tower", currentLevel_);
  }

  // Also runs without a band: there are no records then, so the loops place nothing and `stacks`
  // stays empty.
  PlaceRings();
  TraceTower();

  engine::Time::SetTargetFrameRate(kTargetFrameRate);
  // Comes after the rings are placed, because handlers run inside this call and may ask for the
  // platform below the ball straight away.
  PlayingGame();

  // Raised after play has begun: a handler may call CallTutorial, and PlayingGame would overwrite
  // the tutorial state if it came second.
  if (currentLevel_ <= kTutorialMaxLevel) TutorialDue.Raise(*this);
}

// ------------------------------------------------------------------------------ builder

void IngameManager::PlaceSun() {
  if (!sunTrans) return;
  // About half the levels mirror the sun across x = 0, so an x of 3 becomes -3.
  if (engine::Random::Value() <= kSunFlipChance) {
    const glm::vec3 p = sunTrans->localPosition();
    sunTrans->SetLocalPosition(glm::vec3(-p.x, p.y, p.z));
  }
}

int IngameManager::ReadLevel() {
  int saved = kFirstLevel;
  // A first run writes level 1 to the store, even when a test level is about to be played instead.
  if (engine::Prefs::HasKey(PlayerPrefsKey::SAVED_LEVEL_PPK)) {
    saved = PlayerPrefsController::GetSavedLevel(kFirstLevel);
  } else {
    engine::Prefs::SetInt(PlayerPrefsKey::SAVED_LEVEL_PPK, kFirstLevel);
  }
  return testingLevel != 0 ? testingLevel : saved;
}

// Appends to listStackData_ and adds to totalStack_ without clearing either, so it is meant to run
// once per manager.
void IngameManager::CreateStackData(const std::vector<Kelvaro::StackConfig>& listStackConfig) {
  const int k = static_cast<int>(listStackConfig.size());
  // Every group exactly once, in a random order: first a list of the distinct indices in the
  // order drawn, then that list sorted on a fresh random UUID per element.
  std::vector<int> order;
  order.reserve(listStackConfig.size());
  // Indices already drawn are thrown away and drawn again. Four groups take about 8 draws on
  // average, and an empty list takes none.
  while (static_cast<int>(order.size()) < k) {
    const int i = engine::Random::Range(0, k);
    if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
  }
  std::vector<std::pair<Uuid, int>> keyed;
  keyed.reserve(order.size());
  for (int i : order) keyed.emplace_back(NewUuidV4(), i);
  // Pairs compare by UUID first and by index only on a tie. Indices drawn as 2, 0, 1 with keys
  // starting 9F, 13, 50 come out as 0, 1, 2.
  std::sort(keyed.begin(), keyed.end());

  for (const auto& [uuid, index] : keyed) {
    const Kelvaro::StackConfig& c = listStackConfig[static_cast<std::size_t>(index)];
    Kelvaro::StackData data;
    data.SetStackNumber(engine::Random::Range(c.MinStackNumber(), c.MaxStackNumber()));
    data.SetStackType(c.StackType());
    data.SetStackColor(c.StackColor());
    // Keeps the address of the band's own list, not a copy, so the level table must outlive these
    // records.
    data.SetListIndexOfDeadlyPart(&c.ListIndexOfDeadlyPart());
    data.SetIsAlternateDeadlyPart(c.isAlternateDeadlyPart);
    data.SetStackAngle(c.FirstStackAngle());
    data.SetRotationChangeAmount(static_cast<float>(c.RotationChangeAmount()));
    totalStack_ += data.StackNumber();
    listStackData_.push_back(data);
  }
}

void IngameManager::DropGroupsWithoutTemplate() {
  // A group the pool cannot serve is left out whole, before the pillar is sized and the
  // progress is counted, so the tower it leaves is still consistent.
  PoolManager* pool = PoolManager::Instance();
  // The predicate also corrects totalStack_, which works because it runs exactly once per record.
  // With groups of 10 and 15 rings, losing the second brings the total from 25 to 10. Without a
  // pool every group goes.
  std::erase_if(listStackData_, [this, pool](const Kelvaro::StackData& d) {
    if (pool && pool->HasTemplate(d.StackType())) return false;
    engine::log::Error("level {}: no ring template for shape {}; its group of {} rings is left out",
                       currentLevel_, Kelvaro::ToString(d.StackType()), d.StackNumber());
    totalStack_ -= d.StackNumber();
    return true;
  });
}

float IngameManager::MeasureRingHeight() {
  // The measured ring stays in the pool, inactive: the tower's first 4-part ring reuses it.
  PoolManager* pool = PoolManager::Instance();
  StackController* probe = pool ? pool->GetStackController(StackType::STACK_4_PARTS) : nullptr;
  if (!probe) {
    engine::log::Error("cannot measure the ring height without a {} ring; the pillar is sized without it",
                       Kelvaro::ToString(StackType::STACK_4_PARTS));
    return 0.0f;
  }
  // The height of this one shape stands for all shapes when the pillar is sized.
  return probe->GetYSize();
}

// Must run before PlaceRings makes the rings children of the pillar, since scaling the parent
// afterwards would scale them too.
void IngameManager::SizePillar(float h) {
  if (!centerPillarControl) {
    engine::log::Error("the level has no pillar to size");
    return;
  }
  engine::Node* pillar = centerPillarControl->node();
  const float s = stackSpace;
  const float y0 = pillar->position().y;
  float height = 0.0f;
  for (const Kelvaro::StackData& d : listStackData_) {
    const auto n = static_cast<float>(d.StackNumber());
    // A group is n rings of height h with n - 1 gaps of s - h between them. For s = 1 and h = 0.4,
    // 2 rings give 0.6 + 0.8 = 1.4 and 3 rings give 1.2 + 1.2 = 2.4.
    height += (s - h) * (n - 1.0f) + h * n;
  }
  const auto groups = static_cast<float>(listStackData_.size());
  // Adds the gaps between groups: the two groups above come to 1.4 + 2.4 + 0.6 = 4.4, the same as
  // 4 spacings and one ring height. The pillar's own height and the part inside the stand are then
  // added.
  height += (s - h) * (groups - 1.0f) + y0 + kPillarBelowPlatform;
  pillar->SetLocalScale(glm::vec3(1.0f, height, 1.0f));

  if (bottomPillarTrans) {
    const glm::vec3 p = bottomPillarTrans->position();
    // For a pillar at height 0 the example gives a length of 4.4 + 5.5 = 9.9, so y becomes 5.5 -
    // 9.9 = -4.4, one tower length down.
    bottomPillarTrans->SetLocalPosition(glm::vec3(p.x, kPillarBelowPlatform - height, p.z));
  }
}

void IngameManager::SetUpPillarRotation() {
  if (!centerPillarControl) return;
  // Needs a band, so Start calls this only after one was found.
  const Kelvaro::LevelConfig& band = *currentLevelConfig_;
  Kelvaro::CenterPillarData data;
  data.SetMinRotatingSpeed(band.MinCenterPillarRotatingSpeed());
  data.SetMaxRotatingSpeed(band.MaxCenterPillarRotatingSpeed());
  data.SetMinRotatingTime(band.MinCenterPillarRotatingTime());
  data.SetMaxRotatingTime(band.MaxCenterPillarRotatingTime());
  // Level 7 turns one way throughout; level 8 is even and level 21 is past the limit, so both may
  // change direction.
  data.SetIsStaticRotation(currentLevel_ < kStaticRotationBelowLevel && currentLevel_ % 2 != 0);
  centerPillarControl->OnSetup(data);
}

void IngameManager::PlaceRings() {
  PoolManager* pool = PoolManager::Instance();
  engine::Node* pillar = centerPillarControl ? centerPillarControl->node() : nullptr;
  engine::RenderColumn* column = pillar ? pillar->GetComponent<engine::RenderColumn>() : nullptr;
  groupMaterials_.reserve(listStackData_.size());
  stacks.reserve(static_cast<std::size_t>(std::max(totalStack_, 0)));
  for (const Kelvaro::StackData& group : listStackData_) {
    engine::MaterialPtr material = engine::Material::Create(kRingShader);
    material->SetColor(group.StackColor());
    material->SetEnableInstancing(true);
    groupMaterials_.push_back(material);

    for (int i = 0; i < group.StackNumber(); ++i) {
      StackController* ring = pool ? pool->GetStackController(group.StackType()) : nullptr;
      // Neither the position nor the index moves on, so a ring that could not be had leaves no gap
      // in the tower.
      if (!ring) continue;  // already reported by the pool
      stacks.push_back(ring);
      engine::Node* n = ring->node();
      n->SetPosition(nextStackPosition_);
      n->SetActive(true);
      if (pillar) n->SetParent(pillar, true);
      ring->SetTowerIndex(stackCount_);

      // The twist follows the ring's index in the whole tower, not in its group, so it carries on
      // across groups. A start angle of 10 with a change of 5 gives ring 12 an angle of 70.
      const float yAngle =
          group.StackAngle() + group.RotationChangeAmount() * static_cast<float>(stackCount_);
      // A plain group hands its deadly list to every ring. In an alternate group the random draw
      // comes before the even test, so odd rings use up a draw too; changing that order would
      // alter what a seeded run produces.
      if (!group.IsAlternateDeadlyPart()) {
        ring->InitValues(yAngle, group.ListIndexOfDeadlyPart(), material, deadlyStackPartMaterial, false);
      } else if (engine::Random::Range(0, kAlternateDraws) < kAlternateDeadlyDraws && i % 2 == 0) {
        ring->InitValues(yAngle, group.ListIndexOfDeadlyPart(), material, deadlyStackPartMaterial, true);
      } else {
        ring->InitValues(yAngle, nullptr, material, deadlyStackPartMaterial, false);
      }
      if (column) ring->JoinColumn(*column);

      nextStackPosition_ = n->position() - glm::vec3(0.0f, stackSpace, 0.0f);
      // Counts rings placed and is not lowered when one is smashed, which is how
      // GetTopYAxisOfClosestPlatform can tell that a ring has gone.
      ++stackCount_;
    }
  }
}

void IngameManager::TraceTower() const {
  // Leaves before any text is built, so the tower is walked only when tracing is on.
  if (!engine::Trace::enabled()) return;
  std::string rings = "[";
  for (std::size_t r = 0; r < stacks.size(); ++r) {
    const StackController* ring = stacks[r];
    if (r) rings += ',';
    rings += "{\"y\":";
    engine::TraceEvent::AppendNumber(rings, static_cast<double>(ring->node()->position().y));
    rings += ",\"angle\":";
    engine::TraceEvent::AppendNumber(rings, static_cast<double>(ring->yAngle()));
    rings += ",\"type\":";
    engine::TraceEvent::AppendString(rings, Kelvaro::ToString(ring->StackType()));
    rings += ",\"deadly\":[";
    // The comma depends on this flag and not on `s`, because segments that are not deadly are
    // skipped: if segments 2 and 5 are deadly, the list must read [2,5].
    bool first = true;
    for (std::size_t s = 0; s < ring->stackPartControls.size(); ++s) {
      const StackPartController* part = ring->stackPartControls[s];
      if (!part || !part->IsDeadlyPart()) continue;
      if (!first) rings += ',';
      rings += std::to_string(s);
      first = false;
    }
    rings += "]}";
  }
  rings += ']';
  engine::TraceEvent("tower").Int("level", currentLevel_).Int("band", currentBandIndex_).Raw("rings", rings);
}

// ------------------------------------------------------------------------------ state machine

void IngameManager::SetIngameState(Kelvaro::IngameState state) {
  // Asking for the current state again announces nothing. The first Ingame_Playing does get
  // through, because the manager begins in Ingame_GameOver.
  if (state == gameState_) return;
  // Stored before the announcement, so a handler that reads IngameState() sees the new state.
  gameState_ = state;
  engine::TraceEvent("state").Str("state", Kelvaro::ToString(state));
  GameStateChanged.Raise(state);
}

void IngameManager::PlayingGame() {
  SetIngameState(IngameState::Ingame_Playing);
  // isRevived_ stays set for the rest of the attempt, so each later call here asks for the music
  // again.
  if (isRevived_) StartRoutine(CRResumeMusic());
}

engine::Routine IngameManager::CRResumeMusic() {
  co_await engine::WaitSeconds{kReviveMusicDelaySeconds};
  MusicResumeAsked.Raise();
}

void IngameManager::Revive() { SetIngameState(IngameState::Ingame_Revive); }

void IngameManager::GameOver() { SetIngameState(IngameState::Ingame_GameOver); }

void IngameManager::Pause() { SetIngameState(IngameState::Ingame_Pause); }

// Sets the state directly instead of going through PlayingGame, so closing the pause after a
// revive does not start another music request.
void IngameManager::PauseClosed() { SetIngameState(IngameState::Ingame_Playing); }

void IngameManager::CallTutorial() {
  SetIngameState(IngameState::Ingame_Tutorial);
  TutorialShown.Raise();
}

void IngameManager::TutorialClosed() { SetIngameState(IngameState::Ingame_Playing); }

void IngameManager::ContinueWithStarsOpenShop() { SetIngameState(IngameState::Ingame_CoinShop); }

void IngameManager::SetContinueGame() {
  // Set first, because PlayingGame reads it to decide whether to bring the music back.
  isRevived_ = true;
  PlayingGame();
}

void IngameManager::CompletedLevel() {
  // The save is committed before anything announces the completion (state, trace, sound,
  // celebration): a player who sees or hears "level done" and is killed at that moment must
  // find the next level on relaunch.
  if (testingLevel == 0)
    engine::Prefs::SetInt(PlayerPrefsKey::SAVED_LEVEL_PPK, NextSavedLevel(currentLevel_));
  SetIngameState(IngameState::Ingame_CompletedLevel);
  engine::TraceEvent("completed").Int("level", currentLevel_);
  SoundAsked.Raise(Kelvaro::GameSound::PassedLevel);
  for (engine::ParticleSystem* effect : completedLevelEffects) {
    if (!effect) continue;
    // Start switched these nodes off, so each is switched on before its effect plays.
    effect->node()->SetActive(true);
    effect->Play();
  }
  // A test level has had its state change, sound and effects by now, and stops short of the
  // report.
  if (testingLevel != 0) return;

  LevelCompleted.Raise(currentLevel_);
}

// Level 41 saves 42. At the largest int the level stays put, since adding 1 would overflow.
int IngameManager::NextSavedLevel(int level) { return level < kLargestLevel ? level + 1 : kLargestLevel; }

// ------------------------------------------------------------------------------ play queries

float IngameManager::GetTopYAxisOfClosestPlatform(StackController*& stackController) {
  // The front is the highest ring. The call does more than answer: with 25 rings placed and 24
  // left it also makes the new top ring pulse, while with all 25 standing it does not.
  StackController* candidate = stacks.empty() ? nullptr : stacks.front();
  // Once a ring has gone, each newly exposed top ring pulses as the ball heads for it.
  if (candidate && stackCount_ != static_cast<int>(stacks.size())) candidate->Scale();
  stackController = candidate;
  if (candidate) return candidate->GetTopYAxis();
  if (!bottomPillarTrans) {
    engine::log::Error("the level has no bottom platform: the ball lands at height 0");
    return 0.0f;
  }
  return bottomPillarTrans->position().y;
}

void IngameManager::UpdateCurrentBrokenStack() {
  // Counted before the share is worked out, so the ring just smashed is included: the 5th of 20
  // reports 0.25. The casts matter, as whole-number division would give 0 until the last ring.
  ++currentBrokenStack_;
  // A tower without rings (no band, or every group left out) is complete from the start.
  const float progress =
      totalStack_ > 0 ? static_cast<float>(currentBrokenStack_) / static_cast<float>(totalStack_) : 1.0f;
  ProgressChanged.Raise(progress);
}
