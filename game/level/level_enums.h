#pragma once
// The shared vocabulary of the level and the ball: the level's states, the ball's states and
// the nine ring shapes. The values are stored as 32-bit integers and never renumbered (saved
// data and traces name them). Plain values with no lifetime of their own.
#include <cstdint>
#include <optional>
#include <string_view>

namespace Kelvaro {

// The state of the level being played, held and announced by IngameManager.
enum class IngameState : int32_t {
  Ingame_Playing = 0,
  Ingame_Revive = 1,
  // Also the state of a new manager, before its level has started.
  Ingame_GameOver = 2,
  Ingame_CompletedLevel = 3,
  Ingame_Pause = 4,
  Ingame_CoinShop = 5,
  Ingame_Tutorial = 6,
};

// The state of the ball.
enum class PlayerState : int32_t {
  Player_Prepare = 0,
  Player_Living = 1,
  Player_Died = 2,
  Player_CompletedLevel = 3,
};

// The ring shapes; each selects one ring template of the pool. The number in the name is the
// number of segments; the last three are four-segment rings with other outlines. The template,
// not the name, decides the segments a ring really has.
enum class StackType : int32_t {
  STACK_4_PARTS = 0,
  STACK_6_PARTS = 1,
  STACK_8_PARTS = 2,
  STACK_10_PARTS = 3,
  STACK_12_PARTS = 4,
  STACK_16_PARTS = 5,
  STACK_4_PARTS_CIRCLE = 6,
  STACK_4_PARTS_FLOWER = 7,
  STACK_4_PARTS_SPIKE = 8,
};
inline constexpr int kStackTypeCount = 9;

// Part of the shared vocabulary; nothing in the game uses these yet.
enum class RotateDirection : int32_t { LEFT = 0, RIGHT = 1 };
enum class ItemType : int32_t { COIN = 0 };

// Names exactly as written in the band table and the trace ("STACK_8_PARTS").
std::string_view ToString(StackType type);
std::optional<StackType> StackTypeFromName(std::string_view name);
// The segment count that the shape's name promises.
int SegmentCountOf(StackType type);
std::string_view ToString(IngameState state);
std::string_view ToString(PlayerState state);

}  // namespace Kelvaro
