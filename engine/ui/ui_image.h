#pragma once
// UiImage (also spelled engine::Image for UI code): a rectangle drawn with a colour and an
// optional sprite — stretched (Simple), as a 9-slice panel whose borders keep their size
// (Sliced), or partly filled along an axis or around its centre (Filled: progress bars,
// meters, cooldown rings). Lives on a UI node under a Canvas.
//
// The class is named UiImage to keep it apart from the renderer's pixel buffers; the alias
// below gives UI code the usual name.
#include <glm/glm.hpp>

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine {

class UiImage : public Behaviour<UiImage, Graphic> {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Where the fill starts. Horizontal fills use Left or Right (anything else is Left),
  // vertical fills Bottom or Top (anything else is Bottom); radial fills start at any edge's
  // middle and sweep round the centre.
  enum class FillOrigin { Left, Right, Bottom, Top };

  UiImage() = default;
  explicit UiImage(const Sprite& sprite) : sprite_(sprite) {}

  const Sprite& sprite() const { return sprite_; }
  void SetSprite(const Sprite& sprite) { sprite_ = sprite; }
  void SetSprite(TexturePtr texture) { sprite_ = Sprite{std::move(texture)}; }

  Type type() const { return type_; }
  void SetType(Type t) { type_ = t; }
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  FillOrigin fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(FillOrigin o) { fillOrigin_ = o; }
  // Fraction shown, clamped to [0, 1] (NaN counts as 0).
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool cw) { fillClockwise_ = cw; }
  // Fit the sprite's aspect ratio inside the rectangle (Simple and Filled) instead of stretching.
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on) { preserveAspect_ = on; }
  // Sliced images: draw the middle patch too (off gives a frame).
  bool fillCenter() const { return fillCenter_; }
  void SetFillCenter(bool on) { fillCenter_ = on; }
  // Canvas units per texture pixel of a 9-slice border.
  float pixelsPerUnitMultiplier() const { return borderScale_; }
  void SetPixelsPerUnitMultiplier(float m) { borderScale_ = m > 0.0f ? m : 1.0f; }

  void Populate(UiDrawList& out, const UiFrame& frame, float alpha) override;

 private:
  UiRect DrawRect(const UiRect& r) const;
  void PopulateSimple(UiDrawList& out, const glm::mat3& m, const UiRect& r, const glm::vec4& c) const;
  void PopulateSliced(UiDrawList& out, const glm::mat3& m, const UiRect& r, const glm::vec4& c) const;
  void PopulateLinearFill(UiDrawList& out, const glm::mat3& m, const UiRect& r, const glm::vec4& c) const;
  void PopulateRadialFill(UiDrawList& out, const glm::mat3& m, const UiRect& r, const glm::vec4& c) const;

  Sprite sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  FillOrigin fillOrigin_ = FillOrigin::Left;
  float fillAmount_ = 1.0f;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
  bool fillCenter_ = true;
  float borderScale_ = 1.0f;
};

using Image = UiImage;

}  // namespace engine
