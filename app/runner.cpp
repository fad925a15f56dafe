#include <fmt/format.h>

#include <filesystem>
#include <memory>
#include <random>

#include "app/run_options.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/storage/prefs_store.h"
#include "game/scenes/game_scenes.h"

namespace app {
namespace {

constexpr int kExitBadInput = 2;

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

  bool headless = o.headless;
  if (!headless) {
    engine::log::Warn("this build has no game window yet: running headless (pass --headless to silence this)");
    headless = true;
  }

  engine::World world;
  engine::Time::SetTargetFrameRate(60);
  engine::Input::SetScreenSize({o.windowWidth, o.windowHeight});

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
    hooks.screenshot = [](const std::string& file) {
      engine::log::Warn("screenshot '{}' skipped: a headless run draws nothing", file);
    };
    hooks.fail = [&world, &status, &o](const engine::ScriptCommand& c, const std::string& why) {
      engine::log::Error("{}:{}: {}", o.scriptFile, c.line, why);
      status = kExitBadInput;
      world.RequestQuit();
    };
    script = std::make_unique<engine::ScriptPlayer>(std::move(*parsed), std::move(hooks));
    engine::Input::SetFrameSource([&script] { script->Poll(engine::Time::unscaledTime()); });
  }

  game::RegisterGameScenes(world, game::SceneOptions{o.scene});
  world.LoadSceneNow(game::kStartScene);

  const float dt = o.fixedDt;
  int64_t frame = 0;
  while (!world.quitRequested()) {
    if (o.frames && frame >= *o.frames) break;
    world.Frame(dt);
    ++frame;
  }
  engine::log::Debug("ran {} frames", frame);

  engine::Input::SetFrameSource(nullptr);
  engine::Trace::Close();
  return status;
}

}  // namespace app
