#include "engine/render/render_registry.h"

namespace engine {

RenderRegistry& RenderRegistry::Get() {
  // Never destroyed: components held by statics unregister during exit.
  static auto* registry = new RenderRegistry();
  return *registry;
}

}  // namespace engine
