#pragma once
// GameSound: the sounds gameplay asks for by name. The ball and the level manager raise one
// of these on their class-wide events; the audio service, which gameplay does not include,
// subscribes and plays its clip for it.
namespace Kelvaro {

enum class GameSound {
  Jump,
  NormalBreakStack,
  ImmortalBreakStack,
  PlayerDied,
  PassedLevel,
};

}  // namespace Kelvaro
