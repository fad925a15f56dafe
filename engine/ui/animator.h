#pragma once
// Animator: bool parameters that drive small show/hide clips on a UI node. Each clip blends
// the node between a pose for false and a pose for true (scale and CanvasGroup alpha) over
// its duration with an easing curve, reversing smoothly when the parameter flips midway. A
// clip can also switch the group's input off while it hides. By default it runs on unscaled
// time, so panels still animate while the game is paused (time scale 0).
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/easing.h"

namespace engine {

class CanvasGroup;

struct AnimatorPose {
  float alpha = 1.0f;
  glm::vec3 scale{1.0f};
};

struct BoolClip {
  std::string parameter;
  AnimatorPose whenFalse;
  AnimatorPose whenTrue;
  float seconds = 0.25f;
  Ease ease = Ease::OutCubic;
  // Input follows the parameter: on as soon as it turns true, off as soon as it turns false.
  bool controlsInput = true;

  // A pop-in: scale 0.8 → 1 and alpha 0 → 1 over 0.25 s, ease-out, reversed to hide.
  static BoolClip ShowHide(std::string parameter);
};

class Animator : public Behaviour<Animator> {
 public:
  enum class UpdateMode { UnscaledTime, ScaledTime };

  void AddClip(BoolClip clip);
  std::size_t clipCount() const { return tracks_.size(); }

  // Setting a parameter no clip uses is remembered but logged once, as a likely typo.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  // Jumps every clip to its parameter's pose without animating.
  void Snap();
  // Some clip has not reached its parameter's pose yet.
  bool IsInTransition() const;

  UpdateMode updateMode() const { return mode_; }
  void SetUpdateMode(UpdateMode m) { mode_ = m; }

  void Awake() override;
  void Update() override;

 private:
  struct Param {
    std::string name;
    bool value = false;
  };
  struct Track {
    BoolClip clip;
    float progress = 0.0f;  // 0 = pose for false, 1 = pose for true
    bool applied = false;
  };

  Param* FindParam(std::string_view name);
  const Param* FindParam(std::string_view name) const;
  void Apply(Track& t);
  void ApplyInput(const Track& t);
  CanvasGroup* Group();

  std::vector<Param> params_;
  std::vector<Track> tracks_;
  UpdateMode mode_ = UpdateMode::UnscaledTime;
  bool warnedUnknown_ = false;
};

}  // namespace engine
