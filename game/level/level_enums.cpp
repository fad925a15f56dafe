/*
 * Converts the level and ball enumerations to text, and shape names back to values. One table,
 * indexed by the shape's value, serves the name, the reverse lookup and the segment count, so the
 * three agree; the two state enumerations go through switches. A value outside its enumeration
 * yields a fallback, not an error.
 */
#include "game/level/level_enums.h"

#include <array>

namespace Kelvaro {
namespace {

struct ShapeInfo {
  std::string_view name;
  int segments;
};

// Indexed by the enumeration's value.
constexpr std::array<ShapeInfo, kStackTypeCount> kShapes{{
    {"STACK_4_PARTS", 4},
    {"STACK_6_PARTS", 6},
    {"STACK_8_PARTS", 8},
    {"STACK_10_PARTS", 10},
    {"STACK_12_PARTS", 12},
    {"STACK_16_PARTS", 16},
    {"STACK_4_PARTS_CIRCLE", 4},
    {"STACK_4_PARTS_FLOWER", 4},
    {"STACK_4_PARTS_SPIKE", 4},
}};

// The unsigned cast turns a negative value into a huge index, so one upper-bound test rejects both
// ends: -1 and 9 each give nullptr.
const ShapeInfo* Info(StackType type) {
  const auto i = static_cast<std::size_t>(type);
  return i < kShapes.size() ? &kShapes[i] : nullptr;
}

}  // namespace

std::string_view ToString(StackType type) {
  const ShapeInfo* info = Info(type);
  return info ? info->name : std::string_view("STACK_UNKNOWN");
}

// The match is exact, case included. The position found becomes the value: "STACK_8_PARTS" sits at
// index 2 and gives 2.
std::optional<StackType> StackTypeFromName(std::string_view name) {
  for (std::size_t i = 0; i < kShapes.size(); ++i)
    if (kShapes[i].name == name) return static_cast<StackType>(i);
  return std::nullopt;
}

int SegmentCountOf(StackType type) {
  const ShapeInfo* info = Info(type);
  return info ? info->segments : 0;
}

std::string_view ToString(IngameState state) {
  switch (state) {
    case IngameState::Ingame_Playing: return "Ingame_Playing";
    case IngameState::Ingame_Revive: return "Ingame_Revive";
    case IngameState::Ingame_GameOver: return "Ingame_GameOver";
    case IngameState::Ingame_CompletedLevel: return "Ingame_CompletedLevel";
    case IngameState::Ingame_Pause: return "Ingame_Pause";
    case IngameState::Ingame_CoinShop: return "Ingame_CoinShop";
    case IngameState::Ingame_Tutorial: return "Ingame_Tutorial";
  }
  // Reached only by a value that is no enumerator. Without a default label, compilers can warn
  // when a new state lacks its case.
  return "Ingame_Unknown";
}

std::string_view ToString(PlayerState state) {
  switch (state) {
    case PlayerState::Player_Prepare: return "Player_Prepare";
    case PlayerState::Player_Living: return "Player_Living";
    case PlayerState::Player_Died: return "Player_Died";
    case PlayerState::Player_CompletedLevel: return "Player_CompletedLevel";
  }
  return "Player_Unknown";
}

}  // namespace Kelvaro
