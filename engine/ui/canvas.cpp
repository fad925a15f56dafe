#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"

namespace engine {
namespace {

std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

void Unregister(Canvas* c) {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), c), r.end());
}

glm::ivec4 PixelBounds(const UiFrame& f) {
  const glm::vec2 lo = f.rect.min;
  const glm::vec2 hi = f.rect.max();
  glm::vec2 minP(INFINITY);
  glm::vec2 maxP(-INFINITY);
  for (const glm::vec2 corner : {lo, hi, glm::vec2(lo.x, hi.y), glm::vec2(hi.x, lo.y)}) {
    const glm::vec2 p(f.toWindow * glm::vec3(corner, 1.0f));
    minP = glm::min(minP, p);
    maxP = glm::max(maxP, p);
  }
  const glm::ivec2 a(glm::floor(minP));
  const glm::ivec2 b(glm::ceil(maxP));
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

}  // namespace

Canvas::Canvas(const Canvas& other)
    : Behaviour(other),
      screenOverride_(other.screenOverride_),
      safeTop_(other.safeTop_),
      safeBottom_(other.safeBottom_),
      sortOrder_(other.sortOrder_) {}

// A world torn down without disabling its components must not leave a dangling entry.
Canvas::~Canvas() { Unregister(this); }

void Canvas::OnEnable() {
  auto& r = Registry();
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Canvas::OnDisable() {
  Unregister(this);
  drawList_.Clear();
  // The pages are a few megabytes in the driver. While another canvas shares them (the
  // interface is switched off under the full-screen video's canvas, and back on after it),
  // they stay: that canvas draws from them, and this one comes back to its glyphs still in
  // place rather than baking its fonts again. A canvas alone gives them back.
  if (drawList_.atlasHolders() <= 1) drawList_.atlas().Release();
  // The renderer must not read this list after the canvas is gone.
  if (Renderer* r = Renderer::Current()) r->SetUiDrawList(nullptr);
}

void Canvas::LateUpdate() {
  Rebuild();
  // Handed over every frame, so a renderer made after the canvas still gets it.
  if (Renderer* r = Renderer::Current()) r->SetUiDrawList(&drawList_);
}

const std::vector<Canvas*>& Canvas::live() {
  // Insertion sort: the list is tiny, stays sorted between calls, and must not allocate.
  auto& r = Registry();
  for (std::size_t i = 1; i < r.size(); ++i)
    for (std::size_t j = i; j > 0 && r[j - 1]->sortOrder() > r[j]->sortOrder(); --j)
      std::swap(r[j - 1], r[j]);
  return r;
}

glm::vec2 Canvas::screenSize() const {
  const glm::ivec2 s =
      (screenOverride_.x > 0 && screenOverride_.y > 0) ? screenOverride_ : Input::screenSize();
  return glm::vec2(std::max(s.x, 1), std::max(s.y, 1));
}

float Canvas::scaleFactor() const {
  const glm::vec2 s = screenSize();
  const float logW = std::log2(s.x / kReferenceResolution.x);
  const float logH = std::log2(s.y / kReferenceResolution.y);
  return std::exp2(glm::mix(logW, logH, kMatchWidthOrHeight));
}

glm::vec2 Canvas::size() const { return screenSize() / scaleFactor(); }

UiFrame Canvas::frame() const {
  const float s = scaleFactor();
  UiFrame f;
  // Canvas units have y up from the bottom edge; window pixels have y down from the top.
  f.toWindow = glm::mat3(1.0f);
  f.toWindow[0][0] = s;
  f.toWindow[1][1] = -s;
  f.toWindow[2] = glm::vec3(0.0f, screenSize().y, 1.0f);
  f.rect = UiRect{glm::vec2(0.0f), size()};
  return f;
}

void Canvas::SetSafeAreaInsets(float topPixels, float bottomPixels) {
  safeTop_ = std::max(0.0f, topPixels);
  safeBottom_ = std::max(0.0f, bottomPixels);
}

float Canvas::safeAreaTopPixels() const { return safeTop_ >= 0.0f ? safeTop_ : Input::safeAreaInsets().x; }

float Canvas::safeAreaBottomPixels() const {
  return safeBottom_ >= 0.0f ? safeBottom_ : Input::safeAreaInsets().y;
}

UiRect Canvas::safeAreaRect() const {
  const glm::vec2 s = size();
  const float bottom = safeAreaBottom();
  const float top = safeAreaTop();
  return UiRect{{0.0f, bottom}, {s.x, std::max(0.0f, s.y - bottom - top)}};
}

void Canvas::Rebuild() {
  drawList_.Clear();
  if (!node() || !node()->activeInHierarchy()) return;
  Walk(*node(), frame(), 1.0f);
}

void Canvas::Walk(const Node& n, const UiFrame& f, float parentAlpha) {
  float alpha = parentAlpha;
  if (const CanvasGroup* g = n.GetComponent<CanvasGroup>(); g && g->enabled()) alpha *= g->alpha();
  // A fully transparent subtree adds nothing a player could see.
  if (alpha <= 0.0f) return;

  for (std::size_t i = 0; i < n.componentCount(); ++i)
    if (auto* g = dynamic_cast<Graphic*>(n.component(i)); g && g->enabled()) g->Populate(drawList_, f, alpha);

  const RectMask* mask = n.GetComponent<RectMask>();
  const bool clip = mask && mask->enabled();
  if (clip) drawList_.PushClip(PixelBounds(f));
  for (std::size_t i = 0; i < n.childCount(); ++i) {
    const Node& child = *n.child(i);
    // A nested canvas is a root of its own and draws in its own pass.
    if (!child.activeInHierarchy() || child.GetComponent<Canvas>()) continue;
    const RectTransform* rt = child.GetComponent<RectTransform>();
    Walk(child, rt ? rt->ChildFrame(f) : f, alpha);
  }
  if (clip) drawList_.PopClip();
}

}  // namespace engine
