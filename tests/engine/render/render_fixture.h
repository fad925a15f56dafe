#pragma once
// A headless scene for renderer tests: a world, a renderer on the null backend and a camera
// ten units back on -z looking along +z at the origin. Log lines are captured so tests can
// check what was reported.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_backend.h"
#include "engine/render/renderer.h"

namespace render_test {

class LogCapture {
 public:
  LogCapture() {
    engine::log::SetSink([this](engine::log::Level level, std::string_view message) {
      if (level >= engine::log::Level::Warn) lines.emplace_back(message);
    });
  }
  ~LogCapture() { engine::log::SetSink({}); }
  bool Contains(std::string_view text) const {
    for (const std::string& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
};

class RenderScene : public ::testing::Test {
 protected:
  RenderScene() : renderer(std::make_unique<engine::NullBackend>()) {
    world.AddSubsystem(&renderer);
    cameraNode = world.CreateNode("Camera");
    cameraNode->SetPosition({0, 0, -10});
    camera = cameraNode->AddComponent<engine::Camera>();
  }
  ~RenderScene() override { world.RemoveSubsystem(&renderer); }

  engine::MeshRenderer* AddRenderer(const std::string& name, engine::MeshPtr mesh,
                                    engine::MaterialPtr material, glm::vec3 position = glm::vec3(0.0f)) {
    engine::Node* n = world.CreateNode(name);
    n->SetPosition(position);
    return n->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
  }

  void Step() { world.Frame(1.0f / 60.0f); }
  const engine::Renderer::Stats& stats() const { return renderer.stats(); }

  engine::World world;
  engine::Renderer renderer;
  engine::Node* cameraNode = nullptr;
  engine::Camera* camera = nullptr;
};

}  // namespace render_test
