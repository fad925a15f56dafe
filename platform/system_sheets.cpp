/*
 * Keeps the stack of open sheets and builds the nodes they are made of. One static Layer holds the
 * attached SystemSheetLayer and the sheets from bottom to top; Awake claims it and OnDestroy
 * releases it. Open adds a veil and card under the owner's canvas and pushes an entry, while both
 * ways of closing go through Remove, which drops the entry and destroys the nodes. Label, Button
 * and Box create the parts, with Button built from the other two.
 */
#include "platform/system_sheets.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_sprites.h"

namespace platform {
namespace {

// Caption text size as a share of button height: a 120-unit button gets 48-unit text.
constexpr float kCaptionShare = 0.40f;

struct OpenSheet {
  // The full-screen veil node, parent of the card. Not owned here: the node tree holds it.
  engine::Node* root = nullptr;
  std::function<void()> onBack;
};

struct Layer {
  SystemSheetLayer* owner = nullptr;
  std::vector<OpenSheet> sheets;  // bottom to top
};

Layer& State() {
  static Layer layer;
  return layer;
}

// Climbs from part, itself included, until it meets the root of an open sheet. Null, or a node
// outside every open sheet, gives nullptr. The climb reads parents, so part must still be a live
// node.
engine::Node* SheetRootOf(engine::Node* part) {
  for (const OpenSheet& s : State().sheets)
    for (engine::Node* n = part; n; n = n->parent())
      if (n == s.root) return s.root;
  return nullptr;
}

// Erases the entry before destroying the node, so the list does not keep a pointer to a destroyed
// root. The entry's onBack is dropped without being run; a root not in the list is left alone.
void Remove(engine::Node* root) {
  auto& sheets = State().sheets;
  const auto it =
      std::find_if(sheets.begin(), sheets.end(), [root](const OpenSheet& s) { return s.root == root; });
  if (it == sheets.end()) return;
  sheets.erase(it);
  if (engine::World* world = root->world()) world->Destroy(root);
}

}  // namespace

void SystemSheetLayer::Awake() {
  Layer& layer = State();
  if (layer.owner && layer.owner != this)
    engine::log::Warn("system sheets: a second layer took over from {}", layer.owner->node()->path());
  layer.owner = this;
  layer.sheets.clear();
}

void SystemSheetLayer::OnDestroy() {
  Layer& layer = State();
  // A layer that was taken over must not clear its successor's state: if B replaced A, destroying
  // A later leaves B and its sheets in place.
  if (layer.owner != this) return;
  // The sheets are children of this canvas and go with it.
  layer.owner = nullptr;
  layer.sheets.clear();
}

bool SystemSheets::attached() { return State().owner != nullptr; }

// Opening a name that is already open replaces that sheet without running its onBack. The lookup
// has to come before name is moved into the new root.
engine::Node* SystemSheets::Open(std::string name, glm::vec2 size, std::function<void()> onBack) {
  Layer& layer = State();
  if (!layer.owner) return nullptr;
  if (engine::Node* old = Find(name)) Remove(old);
  engine::Node* canvas = layer.owner->node();
  engine::RectTransform* root = engine::RectTransform::Create(canvas, std::move(name));
  root->StretchToParent();
  // Last among the canvas's children, so the new sheet draws over the interface and over earlier
  // sheets.
  root->node()->SetAsLastSibling();
  // The veil takes every touch, so the game under a sheet cannot be played through it.
  root->node()->AddComponent<engine::UiImage>()->SetColor(sheet_colors::kVeil);
  engine::Node* card = Box(root->node(), "Card", {0.5f, 0.5f}, {0.0f, 0.0f}, size, sheet_colors::kCard);
  // Box turns touches off, so the card has to turn them back on to receive its own.
  card->GetComponent<engine::UiImage>()->SetRaycastTarget(true);
  layer.sheets.push_back({root->node(), std::move(onBack)});
  return card;
}

// Closing this way does not run onBack; only CloseTopmost does.
void SystemSheets::Close(engine::Node* part) {
  if (engine::Node* root = SheetRootOf(part)) Remove(root);
}

bool SystemSheets::CloseTopmost() {
  auto& sheets = State().sheets;
  if (sheets.empty()) return false;
  // A copy, because Remove erases the entry. The callback runs after the removal, so it sees the
  // stack without this sheet and can open another.
  OpenSheet top = sheets.back();
  Remove(top.root);
  if (top.onBack) top.onBack();
  return true;
}

bool SystemSheets::AnyOpen() { return !State().sheets.empty(); }

// At most one sheet should match, since Open removes an open sheet of the same name first.
engine::Node* SystemSheets::Find(std::string_view name) {
  for (const OpenSheet& s : State().sheets)
    if (s.root->name() == name) return s.root;
  return nullptr;
}

engine::Text* SystemSheets::Label(engine::Node* parent, std::string name, std::string_view text, float size,
                                  glm::vec2 anchor, glm::vec2 position, glm::vec2 box,
                                  const glm::vec4& color) {
  engine::RectTransform* rt = engine::RectTransform::Create(parent, std::move(name), anchor, position, box);
  const Layer& layer = State();
  // Without a layer there is no sheet font, and the text is created with a null one.
  auto* label = rt->node()->AddComponent<engine::Text>(layer.owner ? layer.owner->font : nullptr,
                                                       std::string(text), size);
  label->SetAlignment(engine::TextAnchor::MiddleCenter);
  label->SetColor(color);
  // Text lets touches through, so pressing a button's caption reaches the button's body.
  label->SetRaycastTarget(false);
  return label;
}

engine::Button* SystemSheets::Button(engine::Node* parent, std::string name, std::string_view caption,
                                     glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                                     const glm::vec4& color, std::function<void()> onClick) {
  engine::Node* n = Box(parent, std::move(name), anchor, position, size, color);
  auto* body = n->GetComponent<engine::UiImage>();
  body->SetRaycastTarget(true);
  auto* button = n->AddComponent<engine::Button>();
  button->SetTargetGraphic(body);
  // An exact comparison: only kPlain itself gets dark caption text, every other colour gets white.
  const bool light = color == sheet_colors::kPlain;
  Label(n, "Caption", caption, size.y * kCaptionShare, {0.5f, 0.5f}, {0.0f, 0.0f}, size,
        light ? sheet_colors::kText : sheet_colors::kWhite);
  if (onClick) button->AddListener(std::move(onClick));
  return button;
}

// Shared base of cards, buttons and frames. The sliced sprite keeps its corners from stretching
// with the size; touches start off, and a caller that needs them enables them on the returned
// node's UiImage.
engine::Node* SystemSheets::Box(engine::Node* parent, std::string name, glm::vec2 anchor, glm::vec2 position,
                                glm::vec2 size, const glm::vec4& color) {
  engine::RectTransform* rt = engine::RectTransform::Create(parent, std::move(name), anchor, position, size);
  auto* image = rt->node()->AddComponent<engine::UiImage>(engine::UiSprites::RoundedRect());
  image->SetType(engine::UiImage::Type::Sliced);
  image->SetPixelsPerUnitMultiplier(0.6f);
  image->SetColor(color);
  image->SetRaycastTarget(false);
  return rt->node();
}

}  // namespace platform
