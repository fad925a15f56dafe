/*
 * Moves each clip's progress linearly towards 0 or 1, as its bool parameter says, and eases that
 * progress into the node's scale and group alpha. SetBool only records the value and switches
 * input at once; the pose follows over later Update calls. All tracks write to the same node, so
 * where several are applied the last one decides the pose.
 */
#include "engine/ui/animator.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"

namespace engine {
namespace {
constexpr float kShowHideSeconds = 0.25f;
constexpr float kShowHideSmallScale = 0.8f;
}  // namespace

BoolClip BoolClip::ShowHide(std::string parameter) {
  BoolClip c;
  c.parameter = std::move(parameter);
  c.whenFalse = AnimatorPose{0.0f, glm::vec3(kShowHideSmallScale)};
  c.whenTrue = AnimatorPose{1.0f, glm::vec3(1.0f)};
  c.seconds = kShowHideSeconds;
  c.ease = Ease::OutCubic;
  return c;
}

void Animator::AddClip(BoolClip clip) {
  // A value set before the clip was added is kept, so the clip starts at that pose instead of
  // animating to it.
  if (!FindParam(clip.parameter)) params_.push_back({clip.parameter, false});
  Track t;
  t.progress = GetBool(clip.parameter) ? 1.0f : 0.0f;
  t.clip = std::move(clip);
  tracks_.push_back(std::move(t));
  // The node takes the clip's pose at once, so a panel added hidden never flashes or catches
  // a touch before its first frame.
  ApplyInput(tracks_.back());
  Apply(tracks_.back());
}

Animator::Param* Animator::FindParam(std::string_view name) {
  for (Param& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

const Animator::Param* Animator::FindParam(std::string_view name) const {
  for (const Param& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

void Animator::SetBool(std::string_view name, bool value) {
  Param* p = FindParam(name);
  if (!p) {
    if (!warnedUnknown_) {
      log::Warn("Animator on '{}': no clip uses the parameter '{}' (check the name)",
                node() ? node()->path() : std::string("?"), name);
      warnedUnknown_ = true;
    }
    // Remembered so that a clip added later under this name starts from it.
    params_.push_back({std::string(name), value});
    return;
  }
  p->value = value;
  for (Track& t : tracks_)
    if (t.clip.parameter == name) ApplyInput(t);
}

bool Animator::GetBool(std::string_view name) const {
  const Param* p = FindParam(name);
  return p && p->value;
}

void Animator::Snap() {
  for (Track& t : tracks_) {
    t.progress = GetBool(t.clip.parameter) ? 1.0f : 0.0f;
    Apply(t);
  }
}

bool Animator::IsInTransition() const {
  // Exact comparison works because Update clamps progress to exactly 0 or 1 on arrival.
  for (const Track& t : tracks_)
    if (t.progress != (GetBool(t.clip.parameter) ? 1.0f : 0.0f)) return true;
  return false;
}

// Clips added while there was no node could not reach it, so input and pose are written again
// here.
void Animator::Awake() {
  for (Track& t : tracks_) {
    ApplyInput(t);
    Apply(t);
  }
}

void Animator::ApplyInput(const Track& t) {
  if (!t.clip.controlsInput) return;
  if (CanvasGroup* g = Group()) {
    const bool on = GetBool(t.clip.parameter);
    g->SetInteractable(on);
    g->SetBlocksRaycasts(on);
  }
}

void Animator::Update() {
  const float dt = mode_ == UpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  for (Track& t : tracks_) {
    const float target = GetBool(t.clip.parameter) ? 1.0f : 0.0f;
    if (t.progress == target && t.applied) continue;
    if (dt <= 0.0f && t.applied) continue;
    // A 0.25 s clip with dt 0.05 moves 0.2 per update, so a full run takes five. A flip at
    // progress 0.6 continues from there to 0.4; a clip of zero length arrives in one step.
    const float step = t.clip.seconds > 0.0f ? dt / t.clip.seconds : 1.0f;
    t.progress =
        target > t.progress ? std::min(target, t.progress + step) : std::max(target, t.progress - step);
    Apply(t);
  }
}

void Animator::Apply(Track& t) {
  const float f = EaseValue(t.clip.ease, t.progress);
  const AnimatorPose& a = t.clip.whenFalse;
  const AnimatorPose& b = t.clip.whenTrue;
  if (CanvasGroup* g = Group()) g->SetAlpha(a.alpha + (b.alpha - a.alpha) * f);
  if (node()) node()->SetLocalScale(glm::mix(a.scale, b.scale, f));
  t.applied = true;
}

// Adds the group on first need, so applying a clip can add a component to the node.
CanvasGroup* Animator::Group() {
  if (!node()) return nullptr;
  CanvasGroup* g = node()->GetComponent<CanvasGroup>();
  return g ? g : node()->AddComponent<CanvasGroup>();
}

}  // namespace engine
