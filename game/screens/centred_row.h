#pragma once
// CentredRow: keeps a leading icon and the text after it centred together in their row, so a
// balance reads balanced for one digit or nine. It re-places them only when the text's width
// changes, after every game Update and before the canvas draws; it runs only while its row is
// shown. Lives with its row.
#include "engine/core/component.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

class CentredRow : public engine::Behaviour<CentredRow> {
 public:
  int ExecutionOrder() const override { return 9000; }
  void LateUpdate() override;
  void RemapReferences(const engine::Remap& remap) override;

  // The icon (its rectangle's width counts) and the text after it, a left-aligned label.
  engine::RectTransform* icon = nullptr;
  engine::Text* label = nullptr;
  // Space between the icon and the text, in canvas units.
  float gap = 0.0f;

 private:
  float placedWidth_ = -1.0f;
};
