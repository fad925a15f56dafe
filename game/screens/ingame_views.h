#pragma once
// The in-game part of the persistent interface, built in code: the in-game view ("Ingame")
// with its three child views — the playing HUD ("Playing"), the revive offer ("Revive") and
// the end-of-level view ("End") — every control wired to its handler. Built once, by the
// canvas assembly, under the canvas root; the in-game view starts hidden and the director
// shows it when a level scene starts.
//
// Controls a script can click (paths from the canvas root):
//   Ingame/Playing/Pause
//   Ingame/Revive/Continue, Ingame/Revive/Video, Ingame/Revive/Close
//   Ingame/End/Replay, Ingame/End/Home, Ingame/End/Share
namespace engine {
class Node;
}
class IngameViewController;

namespace game {

// Starts painting the views' generated icons on workers, so BuildIngameViews finds them
// ready; without it they are painted when first built (the same pixels either way).
void PaintIngameArtAhead();

// Builds the in-game view under `canvasRoot` and returns its controller, for the director's
// ingameViewControl.
IngameViewController* BuildIngameViews(engine::Node* canvasRoot);

}  // namespace game
