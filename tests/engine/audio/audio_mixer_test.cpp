// The SDL2_mixer backend, driven through SDL's dummy audio driver: real Mix_* calls, no
// sound card needed. Also the device that starts in the background: what is asked of it
// before the mixer is up reaches the mixer once it is.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/world.h"

namespace {

using engine::AudioClip;
using engine::AudioDevice;
using engine::AudioSource;

constexpr int kRate = 22050;
// Long enough that nothing ends on its own while a test runs, even on a slow machine.
constexpr int kClipSeconds = 30;

// Points SDL at its dummy driver for one test and puts the environment back afterwards.
class DummyAudioDriver {
 public:
  // The old value is copied into a string before setenv runs, since setenv may invalidate the
  // pointer getenv returned.
  DummyAudioDriver() {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) previous_ = old;
    // The last argument makes setenv replace a value that is already there; with 0 a driver named
    // by the caller's environment would win.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // An empty optional means the variable was not set at all. It is then removed again, because
  // setting it to an empty string would leave a different environment behind.
  ~DummyAudioDriver() {
    if (previous_)
      setenv("SDL_AUDIODRIVER", previous_->c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
  }
  // A second copy would restore the environment a second time, at a moment of its own, and could
  // undo what a later test had set.
  DummyAudioDriver(const DummyAudioDriver&) = delete;
  DummyAudioDriver& operator=(const DummyAudioDriver&) = delete;

 private:
  std::optional<std::string> previous_;
};

// Opens a real device for each test. The driver member is declared first, so the environment
// already names the dummy driver when SetUp opens the device, and it is put back only after the
// device is gone.
class AudioMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetSink([](engine::log::Level, std::string_view) {});
    device = std::make_unique<AudioDevice>();
    // A skip in SetUp keeps the test body from running, but TearDown still runs, so the sink and
    // the device are cleaned up either way.
    if (device->isSilent()) GTEST_SKIP() << "SDL's dummy audio driver could not be opened";
  }
  void TearDown() override {
    // The world goes first, so the sources are destroyed while the device they play on is still
    // open.
    world.reset();
    device.reset();
    engine::log::SetSink({});
  }
  static std::shared_ptr<AudioClip> Clip(AudioClip::Kind kind) {
    // One channel at 22050 samples a second for 30 seconds makes 661500 samples.
    std::vector<int16_t> samples(static_cast<std::size_t>(kRate * kClipSeconds));
    // A sawtooth that climbs from 0 to 63 * 16 = 1008 and starts over every 64 samples, well
    // inside the 16-bit range.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i % 64) * 16);
    return AudioClip::FromPcm16(samples, 1, kRate, "ramp", kind);
  }
  AudioSource* MakeSource(const char* name) { return world->CreateNode(name)->AddComponent<AudioSource>(); }

  DummyAudioDriver driver;
  std::unique_ptr<AudioDevice> device;
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
};

TEST_F(AudioMixerTest, ClipsAreDecodedIntoTheMixer) {
  EXPECT_EQ(device->backend(), AudioDevice::Backend::Mixer);
  auto sound = Clip(AudioClip::Kind::Sound);
  auto music = Clip(AudioClip::Kind::Music);
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(sound->isAudible());
  EXPECT_TRUE(music->isAudible());
  // The length comes from the sample count, 661500 / 22050 = 30 exactly, so no tolerance is
  // needed.
  EXPECT_DOUBLE_EQ(sound->durationSeconds(), kClipSeconds);
}

TEST_F(AudioMixerTest, ABurstOfFortyOneShotsGrowsTheMixerChannels) {
  AudioSource* effects = MakeSource("Effects");
  const auto smash = Clip(AudioClip::Kind::Sound);
  constexpr int kBurst = 40;
  for (int i = 0; i < kBurst; ++i) ASSERT_TRUE(effects->PlayOneShot(smash)) << "one-shot " << i;
  EXPECT_EQ(device->busyVoiceCount(), kBurst);
  // Only a lower bound is checked, so the device is free to grow its voices in larger steps than
  // the burst asks for.
  EXPECT_GE(device->voiceCount(), kBurst);
  EXPECT_EQ(device->droppedPlays(), 0u);
  EXPECT_EQ(device->cutOneShots(), 0u);
  // Stop also ends the one-shots a source started, which gives back all forty voices at once. The
  // clips are 30 seconds long, so none of them could have ended by itself.
  effects->Stop();
  EXPECT_EQ(device->busyVoiceCount(), 0);
}

TEST_F(AudioMixerTest, PlayPauseAndStopReachTheMixer) {
  AudioSource* source = MakeSource("Speaker");
  source->SetClip(Clip(AudioClip::Kind::Sound));
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  source->Pause();
  EXPECT_TRUE(source->isPaused());
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioMixerTest, MusicStreamsLoopsAndTakesItsVolume) {
  AudioSource* music = MakeSource("Music");
  music->SetClip(Clip(AudioClip::Kind::Music));
  music->SetLoop(true);
  // Volume zero is still playing: the stream has to start now so that raising the volume later is
  // enough to hear it.
  music->SetVolume(0.0f);
  music->Play();
  EXPECT_TRUE(music->isPlaying());
  music->SetVolume(0.7f);
  // The device must report the volume it was given, not the mixer's own step. SDL_mixer counts
  // from 0 to 128, and 0.7 * 128 = 89.6 would read back as about 0.695 or 0.703, both outside this
  // tolerance.
  EXPECT_NEAR(device->musicVolume(), 0.7f, 1e-6f);
  music->Pause();
  EXPECT_TRUE(music->isPaused());
  music->UnPause();
  EXPECT_TRUE(music->isPlaying());
}

// The test still holds both clips and the source when the device closes, the reverse of the order
// in TearDown. Closing must therefore reach every clip given to the mixer and drop its mixer data,
// as nothing may use that data once the mixer is shut. TearDown resets the device again, which
// does nothing on an empty pointer.
TEST_F(AudioMixerTest, ClosingTheDeviceReleasesClipsStillHeld) {
  auto sound = Clip(AudioClip::Kind::Sound);
  auto music = Clip(AudioClip::Kind::Music);
  AudioSource* source = MakeSource("Speaker");
  source->SetClip(music);
  source->SetLoop(true);
  source->Play();
  source->PlayOneShot(sound);
  device.reset();
  EXPECT_FALSE(sound->isAudible());
  EXPECT_FALSE(music->isAudible());
  EXPECT_FALSE(source->isPlaying());
  EXPECT_DOUBLE_EQ(sound->durationSeconds(), kClipSeconds) << "the clip keeps its length";
}

// Builds the same ramp as the helper in AudioMixerTest, which is a protected member and so out of
// reach for the tests below.
std::shared_ptr<AudioClip> AudioClipForTest(AudioClip::Kind kind) {
  std::vector<int16_t> samples(static_cast<std::size_t>(kRate * kClipSeconds));
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i % 64) * 16);
  return AudioClip::FromPcm16(samples, 1, kRate, "ramp", kind);
}

// A device whose hardware starts on a worker thread. It stays silent until the main thread
// takes the mixer over, so what a test does before FinishStarting happens before the mixer
// is up, however fast the worker is.
class BackgroundStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Messages are joined with nothing between them, so tests look for a piece of text and cannot
    // count lines. The sink holds a pointer to this fixture and must be removed before the fixture
    // dies, which TearDown does.
    engine::log::SetSink([this](engine::log::Level, std::string_view m) { log += m; });
  }
  void TearDown() override {
    world.reset();
    device.reset();
    engine::log::SetSink({});
  }
  // Not called from SetUp, because the environment must name the audio driver before the worker
  // starts. Each test sets the driver first and then opens.
  void Open() { device = std::make_unique<AudioDevice>(AudioDevice::Options{.startInBackground = true}); }
  // Until the worker is done, as the runner does once a frame.
  void PollUntilStarted() {
    // The loop gives up after 5000 rounds of at least a millisecond, about five seconds, so a
    // worker that hangs cannot hold the run here for good.
    for (int i = 0; i < 5000 && device->starting(); ++i) {
      device->Poll();
      SDL_Delay(1);
    }
  }
  AudioSource* MakeSource(const char* name) { return world->CreateNode(name)->AddComponent<AudioSource>(); }

  std::string log;
  std::unique_ptr<AudioDevice> device;
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
};

TEST_F(BackgroundStartTest, MusicAndSoundsAskedBeforeTheMixerIsUpPlayOnceItIs) {
  DummyAudioDriver driver;
  Open();
  // True however quick the worker is, since the main thread has not polled yet and so cannot have
  // taken the mixer over.
  ASSERT_TRUE(device->starting());
  EXPECT_TRUE(device->isSilent());
  auto music = AudioClipForTest(AudioClip::Kind::Music);
  auto sound = AudioClipForTest(AudioClip::Kind::Sound);
  AudioSource* tune = MakeSource("Music");
  tune->SetClip(music);
  tune->SetLoop(true);
  tune->SetVolume(0.5f);
  tune->Play();
  AudioSource* effects = MakeSource("Effects");
  ASSERT_TRUE(effects->PlayOneShot(sound));
  EXPECT_TRUE(tune->isPlaying()) << "the silent bookkeeping runs meanwhile";
  // The source counts as playing, yet nothing can be heard before the take-over. The two answers
  // are kept apart.
  EXPECT_EQ(device->audibleCount(), 0);

  PollUntilStarted();
  // A failed start also ends silent. Without this skip, a machine that cannot open the dummy
  // driver would fail the mixer checks below.
  if (device->isSilent()) GTEST_SKIP() << "SDL's dummy audio driver could not be opened";
  EXPECT_FALSE(device->starting());
  EXPECT_EQ(device->backend(), AudioDevice::Backend::Mixer);
  EXPECT_TRUE(music->isAudible());
  EXPECT_TRUE(sound->isAudible());
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  // Channel -1 asks for the number of channels in use: the one-shot alone, as music has its own
  // stream and is not counted here.
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_EQ(device->audibleCount(), 2);
  // Passing -1 reads the volume without changing it. The source was set to 0.5 before the mixer
  // existed, so 64 of 128 shows that the setting was carried over.
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
  EXPECT_TRUE(tune->isPlaying());
  EXPECT_NE(log.find("on 'dummy'"), std::string::npos) << log;

  // Played after the take-over, a sound goes straight to the mixer.
  ASSERT_TRUE(effects->PlayOneShot(sound));
  // The first one-shot lasts 30 seconds and is still sounding, so the new one makes two.
  EXPECT_EQ(Mix_Playing(-1), 2);
}

TEST_F(BackgroundStartTest, WhatWasPausedOrStoppedMeanwhileStaysSo) {
  DummyAudioDriver driver;
  Open();
  auto music = AudioClipForTest(AudioClip::Kind::Music);
  auto sound = AudioClipForTest(AudioClip::Kind::Sound);
  AudioSource* tune = MakeSource("Music");
  tune->SetClip(music);
  tune->SetLoop(true);
  tune->Play();
  tune->Pause();
  AudioSource* effects = MakeSource("Effects");
  effects->PlayOneShot(sound);
  effects->Stop();
  {
    // A clip let go of before the take-over is never handed to the mixer.
    auto gone = AudioClipForTest(AudioClip::Kind::Sound);
    effects->PlayOneShot(gone);
  }
  // A one-shot keeps its clip in use after the caller's handle is gone, so leaving the block does
  // not end the sound. This second Stop does, before the take-over.
  effects->Stop();
  // Waits for the worker and takes the mixer over in one call, where Poll would need many rounds.
  device->FinishStarting();
  if (device->isSilent()) GTEST_SKIP() << "SDL's dummy audio driver could not be opened";
  // SDL_mixer counts paused music as playing, so this check and the next hold together: the tune
  // was handed over, and handed over paused.
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  EXPECT_EQ(Mix_PausedMusic(), 1);
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_TRUE(tune->isPaused());
  tune->UnPause();
  EXPECT_EQ(Mix_PausedMusic(), 0);
  EXPECT_TRUE(tune->isPlaying());
}

TEST_F(BackgroundStartTest, ABackgroundPauseBeforeTheTakeOverHoldsTheMusic) {
  DummyAudioDriver driver;
  Open();
  auto music = AudioClipForTest(AudioClip::Kind::Music);
  AudioSource* tune = MakeSource("Music");
  tune->SetClip(music);
  tune->SetLoop(true);
  tune->Play();
  // This pauses the device and not the source, so the hold has to be remembered on its own and
  // applied to music that reaches the mixer later.
  device->SetPaused(true);
  device->FinishStarting();
  if (device->isSilent()) GTEST_SKIP() << "SDL's dummy audio driver could not be opened";
  EXPECT_EQ(Mix_PausedMusic(), 1);
  device->SetPaused(false);
  EXPECT_EQ(Mix_PausedMusic(), 0);
}

// Held back, the start waits for Launch however long the device is polled, touching no sound
// hardware meanwhile; launched, it takes the mixer over like any background start. One that
// is never launched closes at once, with no worker to wait for.
TEST_F(BackgroundStartTest, AHeldBackStartBeginsOnlyWhenLaunched) {
  DummyAudioDriver driver;
  // The later checks that nothing was opened mean something only if no earlier test left SDL's
  // audio running.
  ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  device =
      std::make_unique<AudioDevice>(AudioDevice::Options{.startInBackground = true, .launchLater = true});
  auto music = AudioClipForTest(AudioClip::Kind::Music);
  AudioSource* tune = MakeSource("Music");
  tune->SetClip(music);
  tune->SetLoop(true);
  tune->Play();
  // Fifty polls, at least 50 ms in all, give a start that wrongly ran ahead of Launch the time to
  // show itself.
  for (int i = 0; i < 50; ++i) {
    device->Poll();
    SDL_Delay(1);
  }
  EXPECT_TRUE(device->starting());
  EXPECT_TRUE(device->isSilent());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "nothing opened before the launch";
  EXPECT_TRUE(tune->isPlaying());

  device->Launch();
  PollUntilStarted();
  if (device->isSilent()) GTEST_SKIP() << "SDL's dummy audio driver could not be opened";
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  EXPECT_TRUE(music->isAudible());

  // The first device is closed completely before the second is made, again with the world and its
  // sources going first.
  world.reset();
  device.reset();
  device =
      std::make_unique<AudioDevice>(AudioDevice::Options{.startInBackground = true, .launchLater = true});
  EXPECT_TRUE(device->starting());
  device.reset();
  // Zero here covers both devices: the launched one shut SDL's audio down on closing, and the one
  // that was never launched did not open it.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(BackgroundStartTest, WithNoDeviceItStaysSilentAndKeepsTheBookkeeping) {
  // SDL knows no driver of this name, so opening the audio fails on any machine, with or without a
  // sound card.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Open();
  auto music = AudioClipForTest(AudioClip::Kind::Music);
  AudioSource* tune = MakeSource("Music");
  tune->SetClip(music);
  tune->SetLoop(true);
  tune->Play();
  device->FinishStarting();
  // The variable may be cleared only now. The worker reads it while starting, and FinishStarting
  // is what guarantees that it is done.
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_FALSE(device->starting());
  EXPECT_TRUE(device->isSilent());
  EXPECT_FALSE(music->isAudible());
  EXPECT_TRUE(tune->isPlaying());
  EXPECT_EQ(device->audibleCount(), 0);
  EXPECT_NE(log.find("no sound device"), std::string::npos) << log;
}

// A machine without SDL2_mixer still plays, silent, and the log says which library is
// missing (a sound card is there: SDL's dummy driver).
TEST(MissingMixerTest, TheDeviceStaysSilentSaysWhyAndKeepsTheBookkeeping) {
  // Both ways of starting must end in the same state and say the same thing, so one body checks
  // them in turn.
  for (const bool background : {false, true}) {
    SCOPED_TRACE(background ? "started in the background" : "started at once");
    std::vector<std::pair<engine::log::Level, std::string>> lines;
    engine::log::SetSink([&](engine::log::Level l, std::string_view m) { lines.emplace_back(l, m); });
    DummyAudioDriver driver;
    {
      // The inner block closes the world and then the device while the sink is still in place. The
      // sink refers to the lines of this round and is removed right after, before they go out of
      // scope.
      AudioDevice device(AudioDevice::Options{.startInBackground = background,
                                              .mixerLibrary = "libvorlintz-no-such-mixer.so"});
      auto music = AudioClipForTest(AudioClip::Kind::Music);
      engine::World world;
      AudioSource* tune = world.CreateNode("Music")->AddComponent<AudioSource>();
      tune->SetClip(music);
      tune->SetLoop(true);
      tune->Play();
      device.FinishStarting();
      EXPECT_FALSE(device.starting());
      EXPECT_TRUE(device.isSilent());
      EXPECT_FALSE(music->isAudible());
      EXPECT_TRUE(tune->isPlaying());
      EXPECT_EQ(device.audibleCount(), 0);
    }
    engine::log::SetSink({});
    // Both words must be in the same message: the library that is missing and the fact that the
    // device stays silent.
    const auto told = std::find_if(lines.begin(), lines.end(), [](const auto& line) {
      return line.second.find("libvorlintz-no-such-mixer.so") != std::string::npos &&
             line.second.find("silent") != std::string::npos;
    });
    // An assert and not an expect, because the next line reads through the iterator and must not
    // do so at the end of the list.
    ASSERT_NE(told, lines.end());
    EXPECT_EQ(told->first, engine::log::Level::Warn);
  }
  // The library that is there still opens afterwards.
  DummyAudioDriver driver;
  // The failed loads above must leave nothing behind that keeps a device with the default options
  // from opening the mixer.
  AudioDevice usual;
  if (usual.isSilent()) GTEST_SKIP() << "SDL's dummy audio driver could not be opened";
  EXPECT_EQ(usual.backend(), AudioDevice::Backend::Mixer);
}

TEST_F(BackgroundStartTest, ClosingWhileStillStartingWaitsForTheWorker) {
  DummyAudioDriver driver;
  Open();
  auto music = AudioClipForTest(AudioClip::Kind::Music);
  MakeSource("Music")->SetClip(music);
  world.reset();
  // Closing may come at any point of the worker's start. The destructor has to wait for it, or the
  // worker would go on using a device that no longer exists.
  device.reset();
  EXPECT_FALSE(music->isAudible());
  // The hardware was closed again: a new device opens it afresh.
  AudioDevice again;
  if (again.isSilent()) GTEST_SKIP() << "SDL's dummy audio driver could not be opened";
  EXPECT_EQ(again.backend(), AudioDevice::Backend::Mixer);
}

}  // namespace
