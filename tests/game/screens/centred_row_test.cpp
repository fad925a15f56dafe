// A coin and a balance stay centred together in their row, for a short balance and a long one.
#include "game/screens/centred_row.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/screens/ui_theme.h"

namespace {

TEST(CentredRow, TheIconAndTheTextAreCentredTogetherWhateverTheTextsWidth) {
  engine::World world;
  engine::Node* row = world.CreateNode("Row");
  row->AddComponent<engine::RectTransform>()->SetSizeDelta({420.0f, 100.0f});
  engine::RectTransform* icon = game::theme::Box(row, "Icon", {0.5f, 0.5f}, {0.0f, 0.0f}, {70.0f, 70.0f});
  engine::Text* label =
      game::theme::Label(row, "Amount", "10", 92.0f, {0.5f, 0.5f}, {0.0f, 0.0f}, {300.0f, 100.0f});
  label->SetAlignment(engine::TextAnchor::MiddleLeft);
  auto* centred = row->AddComponent<CentredRow>();
  centred->icon = icon;
  centred->label = label;
  centred->gap = 24.0f;
  // The same row takes the short balance and then the long one, so the second pass also proves
  // that the layout follows a changed text. The frame after SetText gives the row its chance to
  // move both parts.
  for (const char* balance : {"10", "123456789"}) {
    label->SetText(balance);
    world.Frame(1.0f / 60.0f);
    // Positions are those of the middles, so half the width, 35 or 150, leads to the left edge.
    const float iconLeft = icon->anchoredPosition().x - 35.0f;
    const float textLeft =
        label->node()->GetComponent<engine::RectTransform>()->anchoredPosition().x - 150.0f;
    const float textRight = textLeft + label->preferredWidth();
    EXPECT_NEAR(textLeft - (iconLeft + 70.0f), 24.0f, 0.01f) << balance;
    // With a text 106 wide the pair spans 70 + 24 + 106 = 200, from -100 to 100, and the ends add
    // up to 0.
    EXPECT_NEAR(iconLeft + textRight, 0.0f, 0.01f)
        << balance << ": the pair's ends sit either side of the middle";
  }
}

}  // namespace
