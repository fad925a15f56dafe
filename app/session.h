#pragma once
// Session: one run of the game, from the parsed command line to the last frame. It owns what
// the run sets up (trace, preferences, authored data, window, audio, renderer, world, script
// and bots) and advances it one frame per Frame() call. Nothing lives on the caller's stack,
// so the desktop can loop `while (session->Frame())` and the browser can call Frame once per
// animation frame from its own loop. Made once per process, on the main thread.
#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "app/run_options.h"

namespace engine {
class AudioDevice;
class Renderer;
class ScriptPlayer;
class Window;
class World;
}  // namespace engine

namespace game {
struct GameData;
}

namespace app {

class Autoplay;
class LevelFlow;
struct StartupReads;
class UiAutoplay;

class Session {
 public:
  // Sets the run up; nullptr when it cannot start, with `status` set to the exit status
  // (bad input or data: 2, no window: 1) and the reason already logged.
  static std::unique_ptr<Session> Start(const RunOptions& options, int& status);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs one frame; false once the run is over (quit, --frames, --levels, a failed script),
  // after which Frame must not be called again.
  bool Frame();
  // For a process that exits right after the run: finishes what must outlast it (the trace
  // is closed, both stores' files are closed; every saved change was already durable when it
  // was made) and leaves the rest (world, GPU objects, window, sound) for the exit to take
  // back, which the system does far faster than freeing it piece by piece. Nothing of the
  // session may be used after, but destroying it is still safe.
  void Leave();
  // The process exit status once Frame has returned false (0, or 2 for a failed script).
  int status() const { return status_; }
  int64_t frameCount() const { return frame_; }

 private:
  explicit Session(const RunOptions& options);
  bool SetUp(int& status);
  bool SetUpScript();
  // Takes what start-up read (logging what it held back); false, with `status` set, when the
  // authored data could not be used.
  bool UseStartupReads(const StartupReads& reads, int& status);
  void LogStats(float dt);
  void ReturnMemoryAfterSceneChange();

  using Clock = std::chrono::steady_clock;

  const RunOptions options_;
  uint32_t seed_ = 0;
  std::shared_ptr<const game::GameData> data_;
  // Declaration order is teardown order, reversed: the bots and script go first, then the
  // world (its nodes hold GPU resources and audio clips), the renderer, the audio device and
  // last the window with its GL context.
  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::AudioDevice> audio_;
  std::unique_ptr<engine::Renderer> renderer_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::ScriptPlayer> script_;
  std::unique_ptr<Autoplay> bot_;
  std::unique_ptr<UiAutoplay> uiBot_;
  std::unique_ptr<LevelFlow> flow_;

  int status_ = 0;
  bool fixedStep_ = true;
  bool over_ = false;
  Clock::time_point last_{};
  struct StatsWindow {
    std::clock_t lastCpu = std::clock();
    double clock = 0.0, renderMs = 0.0;
    int frames = 0, maxDraws = 0, maxTriangles = 0;
  };
  StatsWindow stats_;
  int64_t frame_ = 0;
  std::string memoryScene_;  // the scene drawn last
  bool memoryReturnDue_ = false;
};

}  // namespace app
