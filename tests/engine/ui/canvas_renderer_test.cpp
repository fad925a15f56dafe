// Kept apart from the image tests: the renderer's header brings its own engine::Image (pixels).
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/null_backend.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace {

// The smallest graphic: one solid quad over its rectangle.
class Swatch : public engine::Behaviour<Swatch, engine::Graphic> {
 public:
  void Populate(engine::UiDrawList& out, const engine::UiFrame& f, float alpha) override {
    EmitQuad(out, nullptr, f.toWindow, f.rect.min, f.rect.max(), {0, 0}, {1, 1}, FinalColor(color(), alpha));
  }
};

TEST(CanvasRendererTest, CanvasHandsTheRendererItsListEveryFrameAndTakesItBackWhenDisabled) {
  engine::World world;
  engine::Input::SetScreenSize({540, 960});
  engine::Renderer renderer(std::make_unique<engine::NullBackend>());
  world.AddSubsystem(&renderer);
  engine::Node* root = world.CreateNode("Canvas");
  auto* canvas = root->AddComponent<engine::Canvas>();
  engine::RectTransform* box = engine::RectTransform::Create(root, "Box");
  box->SetSizeDelta({100, 100});
  box->node()->AddComponent<Swatch>();

  world.Frame(1.0f / 60.0f);
  EXPECT_EQ(renderer.lastFrame().ui, &canvas->drawList());
  EXPECT_EQ(canvas->drawList().vertices().size(), 4u);

  canvas->SetEnabled(false);
  world.Frame(1.0f / 60.0f);
  EXPECT_EQ(renderer.lastFrame().ui, nullptr);
  world.RemoveSubsystem(&renderer);
}

}  // namespace
