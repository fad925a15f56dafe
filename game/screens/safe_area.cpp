/*
 * Insets a stretched rectangle by the canvas's top and bottom safe areas, taking the nearest
 * canvas at or above its own node.
 */
#include "game/screens/safe_area.h"

#include "engine/core/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

engine::Canvas* SafeArea::FindCanvas() const {
  for (const engine::Node* n = node(); n; n = n->parent())
    if (auto* canvas = n->GetComponent<engine::Canvas>()) return canvas;
  return nullptr;
}

void SafeArea::Apply() {
  auto* rt = node()->GetComponent<engine::RectTransform>();
  const engine::Canvas* canvas = FindCanvas();
  if (!rt || !canvas) return;
  const float top = canvas->safeAreaTop();
  const float bottom = canvas->safeAreaBottom();
  rt->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSizeDelta({0.0f, -(top + bottom)});
  // With top 100 and bottom 40, the height shrinks by 140 and the centre moves down 30.
  rt->SetAnchoredPosition({0.0f, (bottom - top) * 0.5f});
}
