// The audio service: one-shots and the sound setting, the music's fade-in, its pause and
// resume on the hub's events, the music setting, and the run-long services object.
#include "game/services/sound_manager.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/storage/prefs_store.h"
#include "game/ball/player_controller.h"
#include "game/foundation/event_manager.h"
#include "game/level/ingame_manager.h"
#include "game/services/services_manager.h"

namespace {

using Kelvaro::SoundClip;
using Kelvaro::SoundManager;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kRate = 22050;

// The sample count is seconds times kRate, cut to a whole number: 0.3 s gives 6615 mono samples
// and 4 s gives 88200. The peak of 8000 fits in 16 bits, so the cast does not overflow.
SoundClip Tone(const char* name, float seconds, engine::AudioClip::Kind kind) {
  std::vector<int16_t> samples(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(8000.0 * std::sin(static_cast<double>(i) * 0.05));
  return SoundClip{engine::AudioClip::FromPcm16(samples, 1, kRate, name, kind)};
}

class SoundManagerTest : public ::testing::Test {
 protected:
  // The preferences go in first because the manager reads and writes them as it starts. A new
  // in-memory store for each test means the manager always meets a fresh install, and the single
  // frame lets it start.
  SoundManagerTest() {
    engine::Prefs::Install(engine::PrefsStore::OpenInMemory());
    sound = Make("SoundManager");
    Frames(1);
  }
  // The authored clips are in place before the manager wakes, so no file is read.
  SoundManager* Make(const char* name) {
    world.BeginBatch();
    auto* manager = world.CreateNode(name)->AddComponent<SoundManager>();
    manager->background = Tone("music", 4.0f, engine::AudioClip::Kind::Music);
    // Each clip is named after its field, so the trace tells them apart.
    const std::pair<SoundClip*, const char*> clips[] = {
        {&manager->button, "button"},
        {&manager->jump, "jump"},
        {&manager->normalBreakStack, "normalBreakStack"},
        {&manager->immortalBreakStack, "immortalBreakStack"},
        {&manager->passedLevel, "passedLevel"},
        {&manager->playerDied, "playerDied"},
    };
    for (const auto& [clip, clipName] : clips) *clip = Tone(clipName, 0.3f, engine::AudioClip::Kind::Sound);
    world.EndBatch();
    return manager;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }
  float Volume() const { return sound->musicSource->volume(); }
  // Counts voices on the whole device, not just this manager's, so the tests compare it with an
  // earlier reading instead of a fixed number.
  int Busy() const { return engine::AudioDevice::Get().busyVoiceCount(); }

  engine::World world;
  SoundManager* sound = nullptr;
};

TEST_F(SoundManagerTest, StartWritesTheFirstRunDefaultsOnlyWhenAbsent) {
  // The fallback of -1 tells a missing key from a stored 0, so reading 1 proves that the value was
  // written.
  EXPECT_EQ(engine::Prefs::GetInt(SoundManager::Sound_PPK, -1), 1);
  EXPECT_EQ(engine::Prefs::GetInt(SoundManager::Music_PPK, -1), 1);

  // A second manager starts over a stored 0. If its start wrote the default without looking, the
  // player's choice would be back at 1.
  engine::Prefs::SetInt(SoundManager::Sound_PPK, 0);
  Make("Another");
  Frames(1);
  EXPECT_EQ(engine::Prefs::GetInt(SoundManager::Sound_PPK, -1), 0);
}

TEST_F(SoundManagerTest, TheMusicFadesInFromSilenceToSevenTenthsOverTheRampTime) {
  // No frame runs before the first volume check, so PlayMusic itself takes a step of 0.7 / 60 /
  // 0.5, about 0.023. The 14 frames that follow make 15 steps, or 0.25 s, which is half the ramp
  // and a volume of 0.35. Another 40 frames go well past the end and show that the volume stops at
  // its target.
  sound->PlayMusic(sound->background, 0.5f);
  EXPECT_TRUE(sound->musicSource->isPlaying());
  EXPECT_TRUE(sound->musicSource->loop());
  // The first step lands in the frame the ramp starts.
  EXPECT_NEAR(Volume(), SoundManager::kMusicVolume * kFrame / 0.5f, 1e-5f);
  float last = Volume();
  for (int i = 0; i < 14; ++i) {
    Frames(1);
    EXPECT_GT(Volume(), last);
    last = Volume();
  }
  EXPECT_NEAR(Volume(), SoundManager::kMusicVolume * 0.5f, 1e-4f);
  Frames(40);
  EXPECT_FLOAT_EQ(Volume(), SoundManager::kMusicVolume);
}

TEST_F(SoundManagerTest, ARampOfNoTimeStartsTheMusicSilent) {
  // With no ramp time the volume stays at zero even after half a second of frames, while the
  // source keeps playing. A zero here therefore means silent music, not music at full volume at
  // once.
  sound->PlayMusic(sound->background, 0.0f);
  Frames(30);
  EXPECT_TRUE(sound->musicSource->isPlaying());
  EXPECT_EQ(Volume(), 0.0f);
}

TEST_F(SoundManagerTest, WithMusicOffPlayMusicKeepsTheClipAndTurningMusicOnStartsIt) {
  engine::Prefs::SetInt(SoundManager::Music_PPK, 0);
  sound->PlayMusic(sound->background, 0.5f);
  EXPECT_FALSE(sound->musicSource->isPlaying());
  // The clip is handed to the source although nothing plays, which is what lets ToggleMusic start
  // it later without being told which clip to use.
  EXPECT_EQ(sound->musicSource->clip(), sound->background.AudioClip());

  // Read before the toggle, because this path must leave the volume as it finds it, unlike
  // PlayMusic, which ramps it.
  const float volume = Volume();
  sound->ToggleMusic();
  EXPECT_EQ(engine::Prefs::GetInt(SoundManager::Music_PPK, -1), 1);
  EXPECT_TRUE(sound->musicSource->isPlaying());
  EXPECT_EQ(Volume(), volume);  // no fade: the source's own volume
}

TEST_F(SoundManagerTest, TurningMusicOffStopsIt) {
  sound->PlayMusic(sound->background, 0.5f);
  sound->ToggleMusic();
  EXPECT_TRUE(sound->IsMusicOff());
  EXPECT_FALSE(sound->musicSource->isPlaying());
}

// The hub calls its handlers directly, so each check can follow its event with no frame between.
// Pause and tutorial are separate pairs of events that must both reach the same pause and resume.
TEST_F(SoundManagerTest, PauseAndTutorialHoldTheMusicAndTheirClosingLetsItGoOn) {
  sound->PlayMusic(sound->background, 0.5f);
  EventManager& hub = *EventManager::GetInstance();
  hub.CallPause();
  EXPECT_TRUE(sound->musicSource->isPaused());
  hub.CallPauseClosed();
  EXPECT_TRUE(sound->musicSource->isPlaying());
  hub.CallTutorial();
  EXPECT_TRUE(sound->musicSource->isPaused());
  hub.CallTutorialClose();
  EXPECT_TRUE(sound->musicSource->isPlaying());
}

// Covers two ways of not being paused: music that was never started, and music stopped by the
// setting. In the second case the closing pause menu must not bring back music the player turned
// off.
TEST_F(SoundManagerTest, ResumingMusicThatIsNotPausedStartsNothing) {
  sound->ResumeMusic();
  EXPECT_FALSE(sound->musicSource->isPlaying());
  sound->PlayMusic(sound->background, 0.5f);
  sound->ToggleMusic();
  EventManager::GetInstance()->CallPauseClosed();
  EXPECT_FALSE(sound->musicSource->isPlaying());
}

TEST_F(SoundManagerTest, OnlyAnEnabledManagerHearsTheHubAndItHearsItOnce) {
  sound->PlayMusic(sound->background, 0.5f);
  EventManager& hub = *EventManager::GetInstance();
  // Taken while the manager is subscribed. Comparing with this count keeps the test independent of
  // any other handlers on the hub.
  const std::size_t handlers = hub.OnPause.size();
  sound->SetEnabled(false);
  EXPECT_EQ(hub.OnPause.size(), handlers - 1);
  hub.CallPause();
  EXPECT_TRUE(sound->musicSource->isPlaying());
  // The manager is already disabled here, and each turn ends disabled again. A subscription left
  // behind by any turn would make the final count larger than the one taken at the start.
  for (int i = 0; i < 3; ++i) {
    sound->SetEnabled(true);
    sound->SetEnabled(false);
  }
  sound->SetEnabled(true);
  EXPECT_EQ(hub.OnPause.size(), handlers);
  hub.CallPause();
  EXPECT_TRUE(sound->musicSource->isPaused());
}

TEST_F(SoundManagerTest, OneShotsOverlapWhileSoundIsOn) {
  // The second shot must take a voice of its own. If it replaced the first, the count would rise
  // by one instead of two.
  const int before = Busy();
  sound->PlayOneSound(sound->jump);
  sound->PlayOneSound(sound->normalBreakStack);
  EXPECT_EQ(Busy(), before + 2);
}

TEST_F(SoundManagerTest, SoundOffDropsOneShotsAndCutsWhatSounds) {
  sound->PlayOneSound(sound->jump);
  // This count includes the jump that is still sounding, so cutting it gives one less. The dropped
  // shots and the later return of sound must leave that lower number unchanged.
  const int playing = Busy();
  sound->ToggleSound();
  EXPECT_TRUE(sound->IsSoundOff());
  EXPECT_EQ(Busy(), playing - 1);
  sound->PlayOneSound(sound->jump);
  sound->PlayOneSound(sound->playerDied);
  EXPECT_EQ(Busy(), playing - 1);
  // Nothing was queued: turning sound on plays nothing of what was dropped.
  sound->ToggleSound();
  Frames(1);
  EXPECT_EQ(Busy(), playing - 1);
}

TEST_F(SoundManagerTest, TogglingSoundTwiceOnAFreshInstallTurnsItOffThenOn) {
  // The start has already stored 1, so the first toggle gives 0. Without that default, a toggle on
  // a missing key could go the other way.
  sound->ToggleSound();
  EXPECT_EQ(engine::Prefs::GetInt(SoundManager::Sound_PPK, -1), 0);
  sound->ToggleSound();
  EXPECT_EQ(engine::Prefs::GetInt(SoundManager::Sound_PPK, -1), 1);
}

TEST_F(SoundManagerTest, PlayedSoundsGoToTheTraceByTheirClipsName) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "vorlintz_sound_trace.jsonl";
  ASSERT_TRUE(engine::Trace::Open(file));
  sound->PlayOneSound(sound->jump);
  sound->ToggleSound();
  sound->PlayOneSound(sound->jump);  // dropped, so not traced
  // Closed before the file is read, so that everything written is on disk and the file can be
  // removed afterwards.
  engine::Trace::Close();
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::filesystem::remove(file);
  // One line in total also shows that toggling the sound writes no trace entry of its own.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(R"("ev":"sound","clip":"jump")"), std::string::npos) << lines[0];
}

// Gameplay names its sounds on class-wide events; the run's services object plays the clip
// for each, once however many services objects were made, and only while it is enabled.
TEST_F(SoundManagerTest, TheServicesPlayTheClipGameplayAsksForOnceAndOnlyWhileEnabled) {
  using Kelvaro::GameSound;
  // Both services objects point at the same manager, so if both listened, every clip would appear
  // twice in the trace. The frame that follows lets the later one remove itself.
  auto* services = world.CreateNode("Services")->AddComponent<ServicesManager>();
  services->soundManager = sound;
  world.CreateNode("Services 2")->AddComponent<ServicesManager>()->soundManager = sound;
  Frames(1);
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "vorlintz_gameplay_sound_trace.jsonl";
  ASSERT_TRUE(engine::Trace::Open(file));
  PlayerController::SoundAsked.Raise(GameSound::Jump);
  PlayerController::SoundAsked.Raise(GameSound::NormalBreakStack);
  PlayerController::SoundAsked.Raise(GameSound::ImmortalBreakStack);
  PlayerController::SoundAsked.Raise(GameSound::PlayerDied);
  IngameManager::SoundAsked.Raise(GameSound::PassedLevel);
  // The node goes inactive after five sounds. The two raised next must leave no line, although the
  // manager itself is still enabled.
  services->node()->SetActive(false);
  PlayerController::SoundAsked.Raise(GameSound::Jump);
  IngameManager::SoundAsked.Raise(GameSound::PassedLevel);
  engine::Trace::Close();
  std::ifstream in(file);
  std::vector<std::string> clips;
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find(R"("clip":")");
    // The searched text is 8 characters long, so the name starts at at + 8 and ends before the
    // next quote. For "clip":"jump" that gives a length of 4. Lines without a clip are passed
    // over.
    if (at != std::string::npos) clips.push_back(line.substr(at + 8, line.find('"', at + 8) - at - 8));
  }
  std::filesystem::remove(file);
  EXPECT_EQ(clips, (std::vector<std::string>{"jump", "normalBreakStack", "immortalBreakStack", "playerDied",
                                             "passedLevel"}));
}

TEST(ServicesManagerTest, ALaterServicesObjectRemovesItselfAndTheFirstStays) {
  engine::World world;
  auto* first = world.CreateNode("Services")->AddComponent<ServicesManager>();
  world.Frame(kFrame);
  auto* second = world.CreateNode("Services 2")->AddComponent<ServicesManager>();
  // The later object is still created normally and goes away during the next frame, so its pointer
  // must not be used after that.
  EXPECT_NE(second, nullptr);
  world.Frame(kFrame);
  EXPECT_EQ(ServicesManager::Instance(), first);
  EXPECT_EQ(world.Find("Services 2"), nullptr);
  EXPECT_TRUE(first->node()->persistent());
}

// The runner starts the sound hardware in the background: the music the game starts before
// the mixer is up fades in through the mixer once it is, and the effects play as before.
TEST(SoundManagerBackgroundStart, TheMusicAndTheEffectsReachTheMixerOnceItIsUp) {
  // SDL's dummy driver for this test only, whichever way it ends.
  struct DummyDriver {
    std::string previous;
    bool had = false;
    DummyDriver() {
      // The value is copied into a string because the pointer from getenv may stop being valid
      // once setenv changes the variable.
      if (const char* p = std::getenv("SDL_AUDIODRIVER")) previous = p, had = true;
      setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // A variable that was unset is removed again, not set to an empty string, since SDL could
    // treat the two differently. The guard sits outside the inner block, so the device has closed
    // before the environment changes back.
    ~DummyDriver() {
      if (had)
        setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
      else
        unsetenv("SDL_AUDIODRIVER");
    }
  } driver;
  {
    // Declared before the world, so the world and its sound sources are destroyed first, while the
    // device still exists.
    engine::AudioDevice device(engine::AudioDevice::Options{.startInBackground = true});
    engine::Prefs::Install(engine::PrefsStore::OpenInMemory());
    engine::World world;
    world.BeginBatch();
    auto* sound = world.CreateNode("SoundManager")->AddComponent<SoundManager>();
    sound->background = Tone("music", 4.0f, engine::AudioClip::Kind::Music);
    sound->jump = Tone("jump", 0.3f, engine::AudioClip::Kind::Sound);
    world.EndBatch();
    world.Frame(kFrame);
    sound->PlayMusic(sound->background, 0.5f);
    for (int i = 0; i < 10; ++i) world.Frame(kFrame);
    // Ten frames of the fade have run by now, but the start is not complete until FinishStarting,
    // so nothing is audible yet.
    ASSERT_TRUE(device.starting());
    EXPECT_EQ(device.audibleCount(), 0);

    device.FinishStarting();
    if (device.isSilent()) GTEST_SKIP() << "SDL's dummy audio driver could not be opened";
    EXPECT_EQ(device.audibleCount(), 1) << "the music";
    EXPECT_GT(device.musicVolume(), 0.0f);
    // One second of frames is twice the ramp time, enough for the fade to finish wherever it stood
    // when the mixer came up.
    for (int i = 0; i < 60; ++i) world.Frame(kFrame);
    EXPECT_FLOAT_EQ(device.musicVolume(), SoundManager::kMusicVolume) << "the fade-in went on";
    sound->PlayOneSound(sound->jump);
    EXPECT_EQ(device.audibleCount(), 2);
  }
}

}  // namespace
