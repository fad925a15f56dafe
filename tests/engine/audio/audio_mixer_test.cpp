// The SDL2_mixer backend, driven through SDL's dummy audio driver: real Mix_* calls, no
// sound card needed.
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
  DummyAudioDriver() {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) previous_ = old;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  ~DummyAudioDriver() {
    if (previous_)
      setenv("SDL_AUDIODRIVER", previous_->c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
  }
  DummyAudioDriver(const DummyAudioDriver&) = delete;
  DummyAudioDriver& operator=(const DummyAudioDriver&) = delete;

 private:
  std::optional<std::string> previous_;
};

class AudioMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetSink([](engine::log::Level, std::string_view) {});
    device = std::make_unique<AudioDevice>();
    if (device->isSilent()) GTEST_SKIP() << "SDL's dummy audio driver could not be opened";
  }
  void TearDown() override {
    world.reset();
    device.reset();
    engine::log::SetSink({});
  }
  static std::shared_ptr<AudioClip> Clip(AudioClip::Kind kind) {
    std::vector<int16_t> samples(static_cast<std::size_t>(kRate * kClipSeconds));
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
  EXPECT_DOUBLE_EQ(sound->durationSeconds(), kClipSeconds);
}

TEST_F(AudioMixerTest, ABurstOfFortyOneShotsGrowsTheMixerChannels) {
  AudioSource* effects = MakeSource("Effects");
  const auto smash = Clip(AudioClip::Kind::Sound);
  constexpr int kBurst = 40;
  for (int i = 0; i < kBurst; ++i) ASSERT_TRUE(effects->PlayOneShot(smash)) << "one-shot " << i;
  EXPECT_EQ(device->busyVoiceCount(), kBurst);
  EXPECT_GE(device->voiceCount(), kBurst);
  EXPECT_EQ(device->droppedPlays(), 0u);
  EXPECT_EQ(device->cutOneShots(), 0u);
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
  music->SetVolume(0.0f);
  music->Play();
  EXPECT_TRUE(music->isPlaying());
  music->SetVolume(0.7f);
  EXPECT_NEAR(device->musicVolume(), 0.7f, 1e-6f);
  music->Pause();
  EXPECT_TRUE(music->isPaused());
  music->UnPause();
  EXPECT_TRUE(music->isPlaying());
}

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

}  // namespace
