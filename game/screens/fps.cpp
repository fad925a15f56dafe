#include "game/screens/fps.h"

#include <iterator>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/time.h"
#include "engine/ui/text.h"

void Fps::RemapReferences(const engine::Remap& remap) { mytext = remap(mytext); }

void Fps::Update() {
  if (!mytext) return;
  // Real frame time, not game time: pause and the tutorial stop game time, and one over a
  // zero step would read infinity exactly when someone looks at the rate of a still screen.
  const float step = engine::Time::unscaledDeltaTime();
  if (step <= 0.0f) return;
  // Formatted into a buffer on the stack: a diagnostic must not allocate every frame itself.
  char buffer[32];
  const auto end = fmt::format_to_n(buffer, std::size(buffer), "{}", 1.0f / step).out;
  mytext->SetText(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}
