#pragma once
// A fresh world with a canvas (and its event system) sized like a phone window, plus
// helpers that build UI nodes and drive the first touch through engine::Input.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"

namespace ui_test {

inline constexpr float kFrame = 1.0f / 60.0f;

class UiFixture : public ::testing::Test {
 protected:
  explicit UiFixture(glm::ivec2 screen = {540, 960}) {
    engine::Input::SetScreenSize(screen);
    root = world.CreateNode("Canvas");
    root->AddComponent<engine::RectTransform>();
    canvas = root->AddComponent<engine::Canvas>();
    events = root->AddComponent<engine::EventSystem>();
  }

  void Step(int frames = 1, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) world.Frame(dt);
  }

  // A child with a rect transform anchored at the parent's centre.
  engine::RectTransform* Box(engine::Node* parent, std::string name, glm::vec2 position, glm::vec2 size) {
    engine::RectTransform* rt = engine::RectTransform::Create(parent, std::move(name));
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return rt;
  }
  // The same with an image that takes hits.
  engine::UiImage* Panel(engine::Node* parent, std::string name, glm::vec2 position, glm::vec2 size) {
    return Box(parent, std::move(name), position, size)->node()->AddComponent<engine::UiImage>();
  }

  // The window-pixel centre of a node.
  static glm::vec2 CentreOf(const engine::Node* n) {
    return n->GetComponent<engine::RectTransform>()->worldRect().center();
  }

  // A full press-and-release with the finger moving from `from` to `to` in `moves` frames.
  void Gesture(glm::vec2 from, glm::vec2 to, int moves = 1) {
    engine::Input::QueuePress(from);
    Step();
    for (int i = 1; i <= moves; ++i) {
      engine::Input::QueueMove(glm::mix(from, to, static_cast<float>(i) / static_cast<float>(moves)));
      Step();
    }
    engine::Input::QueueRelease(to);
    Step();
  }
  void Tap(glm::vec2 at) { Gesture(at, at, 0); }

  engine::World world;
  engine::Node* root = nullptr;
  engine::Canvas* canvas = nullptr;
  engine::EventSystem* events = nullptr;
};

}  // namespace ui_test
