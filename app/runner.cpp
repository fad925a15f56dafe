#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include <fmt/format.h>

#include "app/autoplay.h"
#include "app/engine_demo_scene.h"
#include "app/level_flow.h"
#include "app/run_options.h"
#include "app/ui_autoplay.h"
#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/render/gl_backend.h"
#include "engine/render/null_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/storage/prefs_store.h"
#include "engine/ui/event_system.h"
#include "game/scenes/game_data.h"
#include "game/scenes/game_scenes.h"

namespace app {
namespace {

constexpr int kExitBadInput = 2;
constexpr int kExitNoWindow = 1;

// Without vsync the loop sleeps out the rest of the target frame, so a window that cannot
// sync still runs at the target rate instead of spinning a core.
void PaceFrame(std::chrono::steady_clock::time_point frameStart) {
  const int fps = std::max(1, engine::Time::targetFrameRate());
  const auto budget = std::chrono::duration<double>(1.0 / fps);
  const auto elapsed = std::chrono::steady_clock::now() - frameStart;
  if (elapsed < budget) std::this_thread::sleep_for(budget - elapsed);
}

void TraceTimeScale(float scale) { engine::TraceEvent("timescale").Num("value", static_cast<double>(scale)); }

void OpenPreferences(const RunOptions& o) {
  if (!o.prefsDir.empty()) engine::SetAppDataFolder(o.prefsDir);
  const std::filesystem::path folder = engine::AppDataFolder();
  engine::Prefs::Install(engine::PrefsStore::Open(folder));
  engine::log::Debug("saved game: {}", engine::Prefs::Store().file().string());
  engine::Prefs::Store().SetWriteObserver([](std::string_view key, int value) {
    engine::TraceEvent("pref").Str("key", key).Int("value", value);
  });
}

}  // namespace

int Run(const RunOptions& o) {
  engine::log::Level level = engine::log::Level::Info;
  engine::log::ParseLevel(o.logLevel, level);
  engine::log::SetLevel(level);

  const uint32_t seed = o.seedGiven ? o.seed : std::random_device{}();
  engine::Random::Seed(seed);
  engine::log::Debug("random seed {}", seed);

  if (!o.traceFile.empty() && !engine::Trace::Open(o.traceFile)) return kExitBadInput;
  engine::Time::SetScaleObserver(&TraceTimeScale);

  OpenPreferences(o);

  // Bad authored data refuses to start, before any window opens or scene is built.
  Kelvaro::DataError dataError;
  const std::filesystem::path dataFolder =
      o.dataDir.empty() ? game::DefaultDataFolder() : std::filesystem::path(o.dataDir);
  const std::shared_ptr<const game::GameData> data = game::LoadGameData(dataFolder, dataError);
  if (!data) {
    engine::log::Error("{}", dataError.Message());
    return kExitBadInput;
  }

  std::unique_ptr<engine::Window> window;
  if (!o.headless) {
    engine::WindowOptions wo;
    wo.size = {o.windowWidth, o.windowHeight};
    window = engine::Window::Create(wo);
    if (!window) return kExitNoWindow;  // Create said why (and suggested --headless)
  }
  // Opened before any clip is loaded and closed after the world is gone.
  engine::AudioDevice audio({.headless = o.headless});

  std::unique_ptr<engine::RenderBackend> backend;
  if (window) backend = engine::GlBackend::Create(*window);
  if (window && !backend) return kExitNoWindow;
  if (!backend) backend = std::make_unique<engine::NullBackend>();
  engine::Renderer renderer(std::move(backend));

  // Declared after the renderer so its nodes (and their GPU resources) go first.
  engine::World world;
  world.AddSubsystem(&renderer);
  engine::Time::SetTargetFrameRate(60);
  engine::Input::SetScreenSize(window ? window->size() : glm::ivec2{o.windowWidth, o.windowHeight});
  if (window) window->SetLifecycleTarget(&world);

  int status = 0;
  std::unique_ptr<engine::ScriptPlayer> script;
  if (!o.scriptFile.empty()) {
    engine::ScriptError error;
    auto parsed = engine::InputScript::Load(o.scriptFile, error);
    if (!parsed) {
      engine::log::Error("{}:{}: {}", o.scriptFile, error.line, error.message);
      return kExitBadInput;
    }
    engine::ScriptPlayer::Hooks hooks;
    hooks.quit = [&world] { world.RequestQuit(); };
    hooks.screenshot = [&renderer, headless = o.headless](const std::string& file) {
      if (headless) {
        engine::log::Warn("screenshot '{}' skipped: a headless run draws nothing", file);
        return;
      }
      renderer.RequestScreenshot(file, [file](bool ok) {
        if (ok) engine::log::Info("screenshot written to {}", file);
      });
    };
    hooks.click = [&world](const std::string& path) {
      engine::Node* control = world.Find(path);
      const auto result = engine::EventSystem::ClickAt(control);
      if (result != engine::EventSystem::ClickResult::Queued) {
        engine::log::Error("click {}: {}", path, engine::EventSystem::Describe(result));
        return false;
      }
      return true;
    };
    hooks.fail = [&world, &status, &o](const engine::ScriptCommand& c, const std::string& why) {
      engine::log::Error("{}:{}: {}", o.scriptFile, c.line, why);
      status = kExitBadInput;
      world.RequestQuit();
    };
    script = std::make_unique<engine::ScriptPlayer>(std::move(*parsed), std::move(hooks));
  }
  // The bots play through the same input queue as the script and a finger: one plays the
  // ball, the other taps its way through the screens around the level.
  std::unique_ptr<Autoplay> bot;
  std::unique_ptr<UiAutoplay> uiBot;
  if (o.autoplay != AutoplayMode::Off) {
    bot = std::make_unique<Autoplay>(o.autoplay, seed);
    uiBot = std::make_unique<UiAutoplay>(world, bot.get());
  }
  if (script || bot) {
    engine::Input::SetFrameSource([&script, &bot, &uiBot] {
      if (script) script->Poll(engine::Time::unscaledTime());
      if (bot) bot->Poll();
      if (uiBot) uiBot->Poll();
    });
  }
  std::unique_ptr<LevelFlow> flow;
  if (o.levels) flow = std::make_unique<LevelFlow>(o.levels);

  RegisterEngineDemoScene(world);
  game::SceneOptions sceneOptions;
  sceneOptions.firstScene = o.scene;
  sceneOptions.data = data;
  game::RegisterGameScenes(world, sceneOptions);
  world.LoadSceneNow(game::kStartScene);

  // Headless runs (and window runs given --fixed-dt) step a fixed time per frame, so the
  // same seed and script give the same trace; window runs otherwise step real time.
  const bool fixedStep = !window || o.fixedDtGiven;
  using Clock = std::chrono::steady_clock;
  Clock::time_point last = Clock::now();
  double statsClock = 0;
  int64_t frame = 0;
  while (!world.quitRequested()) {
    if (o.frames && frame >= *o.frames) break;
    if (window) {
      if (window->PumpEvents()) break;
      audio.SetPaused(window->paused());
      engine::Input::SetScreenSize(window->size());
    }
    const Clock::time_point now = Clock::now();
    const float real = std::chrono::duration<float>(now - last).count();
    last = now;
    world.Frame(fixedStep ? o.fixedDt : real);
    if (flow) flow->AfterFrame(world);
    if (window) {
      window->SwapBuffers();
      if (!window->vsync()) PaceFrame(last);
    }
    ++frame;
    statsClock += static_cast<double>(fixedStep ? o.fixedDt : real);
    if (o.stats && statsClock >= 1.0) {
      statsClock = 0;
      const auto& st = renderer.stats();
      engine::log::Info("stats: {} draw calls, {} triangles, {:.2f} ms CPU render", st.drawCalls,
                        st.triangles, st.cpuMs);
    }
  }
  engine::log::Debug("ran {} frames", frame);

  engine::Input::SetFrameSource(nullptr);
  engine::Trace::Close();
  return status;
}

}  // namespace app
