#include "app/autoplay.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/ball/player_controller.h"
#include "game/level/center_pillar_controller.h"
#include "game/level/ingame_manager.h"
#include "game/level/stack_controller.h"
#include "game/level/stack_part_controller.h"

namespace app {
namespace {

// The longest look ahead for a landing: a bounce takes well under this many frames.
constexpr int kMaxPredictionSteps = 600;
// Degrees of pillar turn allowed for on either side of the predicted one: a frame of timing
// either way and the segment boundary itself.
constexpr float kAngleMargin = 6.0f;
// Sampling step across the possible turns at landing.
constexpr float kAngleStep = 1.5f;
// Fire must still burn this long after the landing for the bot to trust it.
constexpr double kFireSpare = 0.1;

// Casual play. A reaction takes this many frames (at 60 fps, about 50 to 150 ms).
constexpr int kMinReactionFrames = 3;
constexpr int kMaxReactionFrames = 9;
// Per approach to a ring: presses without looking, lets a bounce go by, holds on too long.
constexpr float kRecklessChance = 0.06f;
constexpr float kHesitantChance = 0.35f;
constexpr float kGreedyChance = 0.12f;
constexpr float kReviveChance = 0.6f;

// splitmix64: a small generator of the bot's own, so its choices never shift the game's
// random stream.
uint64_t NextRandom(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

glm::vec2 PressPoint() { return glm::vec2(engine::Input::screenSize()) * 0.5f; }

}  // namespace

Autoplay::Autoplay(AutoplayMode mode, uint32_t seed) : mode_(mode), rng_(seed) {}

float Autoplay::Chance() {
  return static_cast<float>(NextRandom(rng_) >> 40) / static_cast<float>(1ULL << 24);
}

bool Autoplay::WantsRevive() { return mode_ != AutoplayMode::Casual || Chance() < kReviveChance; }

void Autoplay::Press() {
  engine::Input::QueuePress(PressPoint());
  holding_ = true;
}

void Autoplay::Release() {
  engine::Input::QueueRelease(PressPoint());
  holding_ = false;
}

Autoplay::Landing Autoplay::PredictLanding(const PlayerController& ball, float topY, bool pressNow) const {
  Landing out;
  const float dt = engine::Time::deltaTime();
  if (dt <= 0.0f) return out;
  // The ball's own integration, step for step.
  const float fall = ball.fallDownVelocity;
  float v = ball.currentJumpVelocity();
  float y = ball.node()->position().y;
  const float half = ball.HalfHeight();
  for (int step = 0; step < kMaxPredictionSteps; ++step) {
    if (v < fall) {
      v = fall;
    } else {
      v += fall * dt * PlayerController::kGravityFactor;
    }
    v = std::clamp(v, fall, -fall);
    y += v * dt;
    if (v < 0.0f && (y - half) - topY <= PlayerController::kLandingTolerance) {
      out.found = true;
      out.seconds = static_cast<double>(step + 1) * static_cast<double>(dt);
      out.ballY = y;
      return out;
    }
    // A press queued now acts at the end of this frame's update.
    if (step == 0 && pressNow) v = fall / PlayerController::kPressSpeedDivisor;
  }
  return out;
}

bool Autoplay::SafeToLandOn(const PlayerController& ball, const StackController& ring,
                            const Landing& landing) const {
  const IngameManager* manager = IngameManager::Instance();
  const CenterPillarController* pillar = manager ? manager->centerPillarControl : nullptr;
  glm::vec3 pivot = ring.node()->position();
  float lo = 0.0f;
  float hi = 0.0f;
  if (pillar && pillar->canRotate()) {
    pivot = pillar->node()->position();
    const double rate = static_cast<double>(pillar->rotateDir().y * pillar->rotatingSpeed());
    const double left = std::max(0.0, static_cast<double>(pillar->timeLeft()));
    if (landing.seconds <= left) {
      lo = hi = static_cast<float>(rate * landing.seconds);
    } else {
      // The next period's speed and direction are not drawn yet: allow for any of them.
      const double base = rate * left;
      const double extra =
          (landing.seconds - left) * static_cast<double>(pillar->centerPillarData().MaxRotatingSpeed());
      lo = static_cast<float>(base - extra);
      hi = static_cast<float>(base + extra);
    }
  }
  lo -= kAngleMargin;
  hi += kAngleMargin;
  const glm::vec3 b = ball.node()->position();
  const glm::vec3 at{b.x, landing.ballY, b.z};
  for (float turn = lo;; turn = std::min(turn + kAngleStep, hi)) {
    const glm::quat q = glm::angleAxis(glm::radians(turn), glm::vec3(0.0f, 1.0f, 0.0f));
    const StackPartController* nearest = nullptr;
    float best = StackController::kNoSegmentDistance;
    for (const StackPartController* part : ring.stackPartControls) {
      glm::vec3 c = part->GetCenterMeshPosition() - pivot;
      c = q * c + pivot;
      const float d = glm::distance(c, at);
      if (d < best) {
        best = d;
        nearest = part;
      }
    }
    if (nearest && nearest->IsDeadlyPart()) return false;
    if (turn >= hi) break;
  }
  return true;
}

bool Autoplay::WantsToHold(const PlayerController& ball) {
  const IngameManager* manager = IngameManager::Instance();
  if (!manager || ball.PlayerState() != Kelvaro::PlayerState::Player_Living) return false;
  // Nothing left but the platform: any landing finishes the level.
  if (manager->stacks.empty()) return true;
  const StackController& ring = *manager->stacks.front();
  const Landing landing = PredictLanding(ball, ring.GetTopYAxis(), !ball.isTouchingScreen());
  if (!landing.found) return false;
  if (ball.isImmortal()) {
    const double burnt = engine::Time::time() - immortalSince_;
    if (static_cast<double>(ball.ImmortalModeTime()) - burnt > landing.seconds + kFireSpare) return true;
  }
  const bool safe = SafeToLandOn(ball, ring, landing);
  if (mode_ != AutoplayMode::Casual) return safe;

  // A person commits to each approach to a ring: pick this one's mood when it changes.
  const int approach = bouncesSeen_;
  const std::size_t ringsLeft = manager->stacks.size();
  if (ringsLeft != approachRingsLeft_ || approach != approachBounces_) {
    approachRingsLeft_ = ringsLeft;
    approachBounces_ = approach;
    reckless_ = Chance() < kRecklessChance;
    hesitant_ = Chance() < kHesitantChance;
    greedy_ = Chance() < kGreedyChance;
  }
  if (ball.isTouchingScreen()) return safe || greedy_;
  if (reckless_) return true;
  return safe && !hesitant_;
}

void Autoplay::Poll() {
  const PlayerController* ball = PlayerController::Instance();
  if (!ball) {
    if (holding_) Release();
    return;
  }
  // Track the fire (how long it has burnt) and the bounces (a casual player's moods).
  if (ball->isImmortal() && !wasImmortal_) immortalSince_ = engine::Time::time();
  wasImmortal_ = ball->isImmortal();
  const float v = ball->currentJumpVelocity();
  if (lastVelocity_ < 0.0f && v > 0.0f) ++bouncesSeen_;
  lastVelocity_ = v;

  // A finger already down does nothing new: when the ball has dropped the hold (a revive or
  // the end of the tutorial clears it), lift the finger so the next press counts.
  if (holding_ && !ball->isTouchingScreen() && ball->PlayerState() == Kelvaro::PlayerState::Player_Living) {
    Release();
    pendingValid_ = false;
    return;
  }

  const bool want = WantsToHold(*ball);
  if (want == holding_) {
    pendingValid_ = false;
    return;
  }
  if (mode_ != AutoplayMode::Casual) {
    want ? Press() : Release();
    return;
  }
  const uint64_t frame = engine::Time::frameCount();
  if (!pendingValid_ || pendingHold_ != want) {
    pendingValid_ = true;
    pendingHold_ = want;
    const int reaction =
        kMinReactionFrames +
        static_cast<int>(Chance() * static_cast<float>(kMaxReactionFrames - kMinReactionFrames));
    pendingFrame_ = frame + static_cast<uint64_t>(reaction);
  }
  if (frame < pendingFrame_) return;
  pendingValid_ = false;
  pendingHold_ ? Press() : Release();
}

}  // namespace app
