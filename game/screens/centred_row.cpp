/*
 * Centres the icon and text as one block around x = 0, leaving both y positions alone.
 */
#include "game/screens/centred_row.h"

#include "engine/core/node.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

void CentredRow::RemapReferences(const engine::Remap& remap) {
  icon = remap(icon);
  label = remap(label);
}

void CentredRow::LateUpdate() {
  if (!icon || !label) return;
  const float textWidth = label->preferredWidth();
  // The initial width of -1 forces a first placement; changing only the gap or icon size moves
  // nothing.
  if (textWidth == placedWidth_) return;
  placedWidth_ = textWidth;
  auto* labelRect = label->node()->GetComponent<engine::RectTransform>();
  if (!labelRect) return;
  const float iconWidth = icon->sizeDelta().x;
  // Icon 40, gap 10, text 100: left is -75, the text starts at -25.
  const float left = -(iconWidth + gap + textWidth) * 0.5f;
  icon->SetAnchoredPosition({left + iconWidth * 0.5f, icon->anchoredPosition().y});
  // The label is left-aligned in its box: its box starts where the text must.
  const float boxWidth = labelRect->sizeDelta().x;
  labelRect->SetAnchoredPosition({left + iconWidth + gap + boxWidth * 0.5f, labelRect->anchoredPosition().y});
}
