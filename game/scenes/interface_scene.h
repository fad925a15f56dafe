#pragma once
// The persistent interface: one canvas (with its event system) that carries every screen and
// panel of the game, and on the same root node the screen director and the vibration
// component. Built once, by the start scene, and kept for the whole run; a second build finds
// the director already there and its copy removes itself.
//
// Node names are part of the game's interface to QA scripts (`click Canvas/Home/Play`):
//   Canvas/Home/{Play, Shop, Settings, Rate, Menu, Column/{Leaderboard, Achievements, Sound, Music},
//                Shares/{NativeShare, TwitterShare, FacebookShare}}
//   Canvas/Settings/Panel/{Music, Sound, Vibration, Close}
//   Canvas/Pause/Panel/{Resume, Restart, Home, Close}
//   Canvas/Tutorial/Panel/Close
//   Canvas/CharacterShop/Panel/{GetCoins, Close}
//   Canvas/CoinShop/Panel/{Video, Close}
//   Canvas/Loading, Canvas/Toast, and the in-game views under Canvas/Ingame.
// The system's own sheets open over all of it as Canvas/<sheet>/Card/... (platform/).
#include <string>

#include "game/foundation/settings.h"

namespace engine {
class Node;
class World;
}  // namespace engine
class ViewManager;

namespace game {

inline constexpr const char* kCanvasName = "Canvas";

// Builds the canvas, its screens and the director, with the outside identifiers of
// data/settings.json; returns the director.
ViewManager* BuildInterface(engine::World& world, const Settings& settings);

}  // namespace game
