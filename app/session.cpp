#include "app/session.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <future>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "app/autoplay.h"
#include "app/engine_demo_scene.h"
#include "app/level_flow.h"
#include "app/ui_autoplay.h"
#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/core/process_memory.h"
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
#include "game/screens/save_problem_notice.h"
#include "platform/advertising_desktop.h"
#include "platform/game_services_local.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/browser_page.h"
#endif

namespace app {

// What start-up reads before the window opens: the stores (installed as it goes) and the
// authored data, with what was logged meanwhile.
struct StartupReads {
  std::shared_ptr<const game::GameData> data;
  std::string dataError;
  std::vector<engine::log::HeldMessage> log;
};

namespace {

constexpr int kExitBadInput = 2;
constexpr int kExitNoWindow = 1;

#ifndef __EMSCRIPTEN__
// Without vsync the loop sleeps out the rest of the target frame, so a window that cannot
// sync still runs at the target rate instead of spinning a core. (The browser paces its
// animation frames itself; sleeping there would stall the page.)
void PaceFrame(std::chrono::steady_clock::time_point frameStart) {
  const int fps = std::max(1, engine::Time::targetFrameRate());
  const auto budget = std::chrono::duration<double>(1.0 / fps);
  const auto elapsed = std::chrono::steady_clock::now() - frameStart;
  if (elapsed < budget) std::this_thread::sleep_for(budget - elapsed);
}
#endif

// Names from the command line quoted for a message, cut short: a name can be any length.
std::string Quoted(std::string_view text) {
  constexpr size_t kMaxShown = 60;
  if (text.size() <= kMaxShown) return fmt::format("'{}'", text);
  return fmt::format("'{}...' ({} characters)", text.substr(0, kMaxShown), text.size());
}

void TraceTimeScale(float scale) { engine::TraceEvent("timescale").Num("value", static_cast<double>(scale)); }

// The desktop client keeps its own store beside the preferences, so --prefs DIR moves it too.
void InstallGameServices(const RunOptions& o) {
  if (o.services == ServicesMode::None) {
    platform::GameServices::Install(nullptr);
    return;
  }
  const auto mode = o.services == ServicesMode::SignedOut ? platform::GameServicesLocal::Mode::SignedOut
                                                          : platform::GameServicesLocal::Mode::Normal;
  auto store = platform::GameServicesStore::Open(engine::AppDataFolder());
#ifdef __EMSCRIPTEN__
  // Like the preferences, a report is kept only once the folder is copied to IndexedDB.
  store->SetWriteObserver([] { platform::web::PersistStorage(); });
#endif
  platform::GameServices::Install(std::make_unique<platform::GameServicesLocal>(std::move(store), mode));
}

// The video network a person, a bot or a test asked for. Headless runs have nobody to sit
// through a spot: they take the instant one unless the command line names another.
void InstallAdvertising(const RunOptions& o, const game::AdsSettings& settings) {
  platform::AdsMode mode = o.headless ? platform::AdsMode::Instant : settings.mode;
  if (!o.adsMode.empty()) {
    if (auto named = platform::ParseAdsMode(o.adsMode)) mode = *named;
  }
  platform::Advertising::Install(std::make_unique<platform::AdvertisingDesktop>(mode));
}

void OpenPreferences(const RunOptions& o) {
  if (!o.prefsDir.empty()) engine::SetAppDataFolder(o.prefsDir);
  const std::filesystem::path folder = engine::AppDataFolder();
  engine::Prefs::Install(engine::PrefsStore::Open(folder));
  engine::log::Debug("saved game: {}", engine::Prefs::Store().file().string());
  engine::Prefs::Store().SetWriteObserver([](std::string_view key, int value) {
    engine::TraceEvent("pref").Str("key", key).Int("value", value);
#ifdef __EMSCRIPTEN__
    // The store lives on the page's in-memory file system: a write is kept only once it has
    // been copied to IndexedDB.
    platform::web::PersistStorage();
#endif
  });
  SaveProblemNotice::Install();
}

// Safe on a worker: the main thread touches none of it until the result is taken, and the
// messages wait in the result.
StartupReads ReadStartupData(const RunOptions& o) {
  StartupReads reads;
  engine::log::Hold hold(reads.log);
  OpenPreferences(o);
  InstallGameServices(o);
  Kelvaro::DataError dataError;
  const std::filesystem::path dataFolder =
      o.dataDir.empty() ? game::DefaultDataFolder() : std::filesystem::path(o.dataDir);
  reads.data = game::LoadGameData(dataFolder, dataError);
  if (!reads.data) reads.dataError = dataError.Message();
  return reads;
}

}  // namespace

Session::Session(const RunOptions& options) : options_(options) {}

std::unique_ptr<Session> Session::Start(const RunOptions& options, int& status) {
  std::unique_ptr<Session> session(new Session(options));
  if (!session->SetUp(status)) return nullptr;
  return session;
}

Session::~Session() {
  // The trace closes before the world goes, as it always has: teardown is not part of a run.
  engine::Input::SetFrameSource(nullptr);
  engine::Trace::Close();
  // While the world still stands, so the client can take its sheets down with it.
  platform::GameServices::Install(nullptr);
  // The service's player lives in the world that is about to go.
  platform::Advertising::Install(nullptr);
}

void Session::Leave() {
  engine::Input::SetFrameSource(nullptr);
  engine::Trace::Close();
  platform::GameServices::Install(nullptr);
  platform::Advertising::Install(nullptr);
  engine::Prefs::Install(nullptr);
}

bool Session::SetUp(int& status) {
  const RunOptions& o = options_;
  engine::log::Level level = engine::log::Level::Info;
  engine::log::ParseLevel(o.logLevel, level);
  engine::log::SetLevel(level);

  seed_ = o.seedGiven ? o.seed : std::random_device{}();
  engine::Random::Seed(seed_);
  engine::log::Debug("random seed {}", seed_);

  if (!o.traceFile.empty() && !engine::Trace::Open(o.traceFile)) {
    status = kExitBadInput;
    return false;
  }
  engine::Time::SetScaleObserver(&TraceTimeScale);
  // A windowed run reads the stores and the authored data on a worker while the window and
  // its context are made (a first start creates both databases and waits for the disk each
  // time), and shows the window only once they are read: bad authored data still refuses to
  // start before any window shows. The browser build has no threads to spare and reads them
  // first. Workers start only once SDL's video is up: until a second thread exists, glibc
  // skips the locking that SDL's video start would otherwise pay for.
  bool readBeside = !o.headless;
#ifdef __EMSCRIPTEN__
  readBeside = false;
#endif
  if (!readBeside && !UseStartupReads(ReadStartupData(o), status)) return false;

  // Opened before any clip is loaded and closed after the world is gone. With a window the
  // sound hardware starts on a worker once the first frame is on screen (see Frame).
  // Loading its libraries (SDL's sound drivers, SDL2_mixer and what that brings) holds the
  // dynamic loader's lock and maps dozens of files: beside the first frame, that slowed the
  // driver's first draw, which builds code and maps in pages of its own, by several
  // milliseconds, and a thread started meanwhile waited for the lock. Sounds asked for
  // before it is up reach it once it is (Frame polls it).
  if (!o.headless) {
    std::future<StartupReads> reading;
    bool refused = false;
    engine::WindowOptions wo;
    wo.size = {o.windowWidth, o.windowHeight};
    // Workers bake and paint what the first scene shows while the window opens. One thread
    // starts them all: each start cost the main thread a fraction of a millisecond, about one
    // for the ten. The context is up long after they have all begun.
    std::thread starter;
    wo.displayReady = [this, &reading, &starter, readBeside] {
      const auto startWorkers = [this, &reading, readBeside] {
        if (readBeside) reading = std::async(std::launch::async, &ReadStartupData, std::cref(options_));
        game::PrepareFirstScene();
      };
#ifdef __EMSCRIPTEN__
      (void)starter;  // no threads: the work is done in place
      startWorkers();
#else
      starter = std::thread(startWorkers);
#endif
    };
    if (readBeside) {
      wo.contextReady = [this, &reading, &status, &refused, &starter] {
        if (starter.joinable()) starter.join();
        refused = !UseStartupReads(reading.get(), status);
        return !refused;
      };
    }
    window_ = engine::Window::Create(wo);
    if (starter.joinable()) starter.join();
    // When the window failed, the reads still finish (or happen now): bad data is told as
    // such, ahead of the missing display, as before any window was tried.
    if (reading.valid() && !UseStartupReads(reading.get(), status)) return false;
    if (!window_ && readBeside && !refused && !UseStartupReads(ReadStartupData(o), status)) return false;
    if (!window_) {  // Create said why (and suggested --headless), unless the data did
      if (!refused) status = kExitNoWindow;
      return false;
    }
    audio_ = std::make_unique<engine::AudioDevice>(
        engine::AudioDevice::Options{.startInBackground = true, .launchLater = true});
  }
  if (!audio_)
    audio_ = std::make_unique<engine::AudioDevice>(engine::AudioDevice::Options{.headless = o.headless});

  std::unique_ptr<engine::RenderBackend> backend;
  if (window_) {
    // No cache folder (the browser, or no home to put one in): every start compiles.
    const std::filesystem::path cache = engine::CacheFolder();
    backend = engine::GlBackend::Create(*window_, cache.empty() ? cache : cache / "programs");
    if (!backend) {
      status = kExitNoWindow;
      return false;
    }
  } else {
    backend = std::make_unique<engine::NullBackend>();
  }
  renderer_ = std::make_unique<engine::Renderer>(std::move(backend));

  world_ = std::make_unique<engine::World>();
  world_->AddSubsystem(renderer_.get());
  engine::Time::SetTargetFrameRate(60);
  engine::Input::SetScreenSize(window_ ? window_->size() : glm::ivec2{o.windowWidth, o.windowHeight});
  // On a phone the platform reports these; on the desktop --safe-area stands in for them.
  engine::Input::SetSafeAreaInsets({static_cast<float>(o.safeAreaTop), static_cast<float>(o.safeAreaBottom)});
  if (window_) {
    window_->SetLifecycleTarget(world_.get());
    const glm::ivec2 drawable = window_->drawableSize();
    game::ShowOnScreen(drawable.x, drawable.y);
  }

  if (!o.scriptFile.empty() && !SetUpScript()) {
    status = kExitBadInput;
    return false;
  }
  // The bots play through the same input queue as the script and a finger: one plays the
  // ball, the other taps its way through the screens around the level.
  if (o.autoplay != AutoplayMode::Off) {
    bot_ = std::make_unique<Autoplay>(o.autoplay, seed_);
    uiBot_ = std::make_unique<UiAutoplay>(*world_, bot_.get());
  }
  if (script_ || bot_) {
    engine::Input::SetFrameSource([this] {
      if (script_) script_->Poll(engine::Time::unscaledTime());
      if (bot_) bot_->Poll();
      if (uiBot_) uiBot_->Poll();
    });
  }
  if (o.levels) flow_ = std::make_unique<LevelFlow>(o.levels);

  RegisterEngineDemoScene(*world_);
  game::SceneOptions sceneOptions;
  sceneOptions.firstScene = o.scene;
  sceneOptions.data = data_;
  sceneOptions.showFps = o.fps;
  game::RegisterGameScenes(*world_, sceneOptions);
  if (!o.scene.empty() && !world_->HasScene(o.scene)) {
    engine::log::Error("--scene: there is no scene named {}; the scenes are {}", Quoted(o.scene),
                       fmt::join(world_->SceneNames(), ", "));
    status = kExitBadInput;
    return false;
  }
  world_->LoadSceneNow(game::kStartScene);

  // Headless runs (and window runs given --fixed-dt) step a fixed time per frame, so the
  // same seed and script give the same trace; window runs otherwise step real time.
  fixedStep_ = !window_ || o.fixedDtGiven;
  last_ = Clock::now();
  return true;
}

bool Session::UseStartupReads(const StartupReads& reads, int& status) {
  engine::log::Replay(reads.log);
  // Bad authored data refuses to start, before any window opens or scene is built.
  if (!reads.data) {
    engine::log::Error("{}", reads.dataError);
    status = kExitBadInput;
    return false;
  }
  data_ = reads.data;
  InstallAdvertising(options_, data_->settings.ads);
  return true;
}

bool Session::SetUpScript() {
  const RunOptions& o = options_;
  engine::ScriptError error;
  auto parsed = engine::InputScript::Load(o.scriptFile, error);
  if (!parsed) {
    engine::log::Error("{}:{}: {}", o.scriptFile, error.line, error.message);
    return false;
  }
  engine::ScriptPlayer::Hooks hooks;
  hooks.quit = [this] { world_->RequestQuit(); };
  hooks.screenshot = [this](const std::string& file) {
    if (options_.headless) {
      engine::log::Warn("screenshot {} skipped: a headless run draws nothing", Quoted(file));
      return;
    }
    renderer_->RequestScreenshot(file, [file](bool ok) {
      if (ok) engine::log::Info("screenshot written to {}", file);
    });
  };
  hooks.click = [this](const std::string& path) {
    engine::Node* control = world_->Find(path);
    const auto result = engine::EventSystem::ClickAt(control);
    if (result != engine::EventSystem::ClickResult::Queued) {
      engine::log::Error("click {}: {}", Quoted(path), engine::EventSystem::Describe(result));
      return false;
    }
    return true;
  };
  hooks.fail = [this](const engine::ScriptCommand& c, const std::string& why) {
    engine::log::Error("{}:{}: {}", options_.scriptFile, c.line, why);
    status_ = kExitBadInput;
    world_->RequestQuit();
  };
  script_ = std::make_unique<engine::ScriptPlayer>(std::move(*parsed), std::move(hooks));
  return true;
}

bool Session::Frame() {
  if (over_) return false;
  if (window_) {
    if (window_->PumpEvents()) {
      over_ = true;
      return false;
    }
    audio_->Poll();
    audio_->SetPaused(window_->paused());
    engine::Input::SetScreenSize(window_->size());
    const glm::ivec2 drawable = window_->drawableSize();
    game::ShowOnScreen(drawable.x, drawable.y);
  }
  const Clock::time_point now = Clock::now();
  const float real = std::chrono::duration<float>(now - last_).count();
  last_ = now;
  const float dt = fixedStep_ ? options_.fixedDt : real;
  world_->Frame(dt);
  if (flow_) flow_->AfterFrame(*world_);
  if (window_) window_->SwapBuffers();
  ++frame_;
  ReturnMemoryAfterSceneChange();
  LogStats(dt);
  if (engine::Trace::failed()) {
    status_ = kExitBadInput;
    over_ = true;
    return false;
  }
  if (world_->quitRequested() || (options_.frames && frame_ >= *options_.frames)) {
    over_ = true;
    engine::log::Debug("ran {} frames", frame_);
    return false;
  }
  // The first frame is on screen and another follows: the sound hardware starts now. A run
  // that ends here leaves without loading the sound libraries; loading them beside the
  // closing of the saved game made that take about twice as long.
  if (frame_ == 1) audio_->Launch();
#ifndef __EMSCRIPTEN__
  // Only a frame that another follows waits out its time: the last one leaves at once.
  if (window_ && !window_->vsync()) PaceFrame(last_);
#endif
  return true;
}

// A scene changes at the end of a frame; by the end of the next one the last scene has been
// freed and the new one built, uploaded and drawn once. What the allocator then holds free
// goes back to the system, so that the new scene does not grow on top of the old one's
// leftovers. Once a scene, as a trim walks the whole heap.
void Session::ReturnMemoryAfterSceneChange() {
  if (world_->activeScene() != memoryScene_) {
    memoryScene_ = world_->activeScene();
    memoryReturnDue_ = true;
    return;
  }
  if (!memoryReturnDue_) return;
  memoryReturnDue_ = false;
  const std::size_t returned = engine::memory::ReturnFreeMemory();
  engine::log::Debug("scene '{}' drawn: {} kB of free memory went back to the system", memoryScene_,
                     returned / 1024);
}

// Once a second of run time: the last frame's draw calls and triangles with the most of either
// in that second, the mean frame time, and the process CPU (every thread, the driver's
// included) per frame.
void Session::LogStats(float dt) {
  if (!options_.stats) return;
  const auto& st = renderer_->stats();
  stats_.maxDraws = std::max(stats_.maxDraws, st.drawCalls);
  stats_.maxTriangles = std::max(stats_.maxTriangles, st.triangles);
  stats_.renderMs += st.cpuMs;
  stats_.clock += static_cast<double>(dt);
  ++stats_.frames;
  if (stats_.clock < 1.0) return;
  const std::clock_t cpu = std::clock();
  const double cpuMs = 1000.0 * static_cast<double>(cpu - stats_.lastCpu) / CLOCKS_PER_SEC;
  const double frames = stats_.frames;
  engine::log::Info(
      "stats: {} draw calls (max {}), {} triangles (max {}), frame {:.2f} ms, CPU {:.2f} ms a frame "
      "({:.2f} ms of it rendering)",
      st.drawCalls, stats_.maxDraws, st.triangles, stats_.maxTriangles, 1000.0 * stats_.clock / frames,
      cpuMs / frames, stats_.renderMs / frames);
  stats_ = StatsWindow{};
  stats_.lastCpu = cpu;
}

}  // namespace app
