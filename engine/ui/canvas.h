#pragma once
// Canvas: the root of a UI tree. It maps canvas units to window pixels and, once a frame
// after every LateUpdate, walks its active subtree in hierarchy order (later siblings on top)
// into a UiDrawList for the renderer. Lives on the UI's root node for as long as the UI does.
//
// Scaling: the tree is authored for a 1080x1920 portrait reference. The scale factor blends
// matching the window's width and matching its height half-and-half in log space,
//   scale = 2^(0.5·log2(w/1080) + 0.5·log2(h/1920)),
// so a taller phone (9:19.5, 9:20) gains a little canvas height and a 3:4 tablet a little
// width, instead of one axis being squeezed: anchored layouts stay readable on all of them.
//
// The renderer draws one UI list: the canvas hands it its own every frame (the game has one
// canvas; with several, the last to run its LateUpdate is the one shown). Every canvas's list
// draws through the one shared UiAtlas, so canvases that take turns (the interface and the
// full-screen video over it) keep one set of pages between them.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Canvas : public Behaviour<Canvas> {
 public:
  static constexpr glm::vec2 kReferenceResolution{1080.0f, 1920.0f};
  // 0 matches width only, 1 height only.
  static constexpr float kMatchWidthOrHeight = 0.5f;
  // Draw after every other LateUpdate, so the list shows this frame's final UI state.
  static constexpr int kExecutionOrder = 10000;

  Canvas() = default;
  Canvas(const Canvas& other);
  ~Canvas() override;

  int ExecutionOrder() const override { return kExecutionOrder; }
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  // Window size in pixels: Input::screenSize() unless a size was set here (tests, capture).
  glm::vec2 screenSize() const;
  void SetScreenSizeOverride(glm::ivec2 size) { screenOverride_ = size; }
  float scaleFactor() const;
  // Canvas size in canvas units (the window divided by the scale factor).
  glm::vec2 size() const;
  // Canvas units (y up, origin bottom-left) to window pixels, and the canvas rectangle.
  UiFrame frame() const;

  // Safe-area insets (notches, home indicators) in window pixels: the device's
  // (Input::safeAreaInsets) unless this canvas was given its own.
  void SetSafeAreaInsets(float topPixels, float bottomPixels);
  float safeAreaTopPixels() const;
  float safeAreaBottomPixels() const;
  // The same in canvas units, and the canvas rectangle minus both insets.
  float safeAreaTop() const { return safeAreaTopPixels() / scaleFactor(); }
  float safeAreaBottom() const { return safeAreaBottomPixels() / scaleFactor(); }
  UiRect safeAreaRect() const;

  // Canvases draw (and take pointer hits) in ascending order: higher values are on top.
  int sortOrder() const { return sortOrder_; }
  void SetSortOrder(int order) { sortOrder_ = order; }

  // Fills drawList() from the tree now; LateUpdate calls it every frame.
  void Rebuild();
  const UiDrawList& drawList() const { return drawList_; }
  UiDrawList& drawList() { return drawList_; }

  // Every enabled canvas, sorted by sortOrder (stable among equals).
  static const std::vector<Canvas*>& live();

 private:
  void Walk(const Node& node, const UiFrame& parent, float parentAlpha);

  glm::ivec2 screenOverride_{0, 0};
  // Negative: follow the device's insets.
  float safeTop_ = -1.0f;
  float safeBottom_ = -1.0f;
  int sortOrder_ = 0;
  UiDrawList drawList_{UiAtlas::Shared()};
};

}  // namespace engine
