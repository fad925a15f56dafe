#pragma once
// "engine-demo": a scene that shows every piece of the engine at once — the gradient
// background, instanced lit meshes, particles, a sprite, outlined texts, a filled image and a
// button — for checking a machine's rendering by eye or by screenshot.
namespace engine {
class World;
}

namespace app {

inline constexpr const char* kEngineDemoScene = "engine-demo";

void RegisterEngineDemoScene(engine::World& world);

}  // namespace app
