/*
 * Checks sources, clips and the device on the headless backend, where no sound is made and
 * playback is a matter of clocks and voice counts. A test builds a short clip, plays it through a
 * source in the fixture's world and steps that world in fixed frames, so a sound ends after a
 * known amount of simulated time, however slow the machine is. Results are read from the source,
 * from the device's counters and from the captured log. A few tests open a device of their own, to
 * check opening, closing and a second device beside the first.
 */
#include "engine/audio/audio_source.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "wav_bytes.h"

namespace {

using engine::AudioClip;
using engine::AudioDevice;
using engine::AudioSource;

constexpr int kTestRate = 1000;  // a low rate keeps generated clips small

// Collects what the engine logs, so a test can check a message and the run stays quiet.
class LogCapture {
 public:
  // The message is copied into a string, as the view handed to a sink need not outlive the call.
  // Installing this sink replaces the one before it, so while two captures exist only the newer
  // one collects.
  LogCapture() {
    engine::log::SetSink([this](engine::log::Level level, std::string_view message) {
      lines_.push_back({level, std::string(message)});
    });
  }
  // Clears the sink and does not hand it back to an earlier capture. An outer capture collects
  // nothing more once an inner one has ended.
  ~LogCapture() { engine::log::SetSink({}); }
  // The sink points at this very object, so a copy would collect nothing and its destructor would
  // cut the original off.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Counts the lines of exactly this level that contain the text. Without a text every line of the
  // level counts, since an empty text is found in any string.
  int Count(engine::log::Level level, std::string_view containing = {}) const {
    int n = 0;
    for (const auto& l : lines_)
      if (l.level == level && l.text.find(containing) != std::string::npos) ++n;
    return n;
  }
  void Clear() { lines_.clear(); }

 private:
  struct Line {
    engine::log::Level level;
    std::string text;
  };
  std::vector<Line> lines_;
};

// A WAV file of `layout` in the temporary folder, named from `stem` and the run's seed.
std::filesystem::path WriteTempWav(const wav_bytes::Layout& layout, const std::string& stem) {
  // The stream closes when the function returns, so the file is complete on disk before a caller
  // loads it. Removing the file is left to the caller.
  const auto bytes = wav_bytes::Build(layout);
  const auto path = std::filesystem::temp_directory_path() /
                    (stem + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".wav");
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// Time stands still between calls to Advance, so a test can check the state before and after a
// sound's end without racing a real clock.
class AudioSourceTest : public ::testing::Test {
 protected:
  // Members in this order: the log outlives the device, the device outlives the world.
  LogCapture log;
  AudioDevice device{AudioDevice::Options{.headless = true}};
  engine::World world;

  static std::shared_ptr<AudioClip> Clip(double seconds, AudioClip::Kind kind = AudioClip::Kind::Sound) {
    // Rounded to the nearest sample, because a product that lands just under a whole number would
    // lose one if cut. At 1000 samples a second, 0.5 s gives 500 samples.
    const std::vector<int16_t> samples(static_cast<std::size_t>(std::lround(seconds * kTestRate)), 0);
    return AudioClip::FromPcm16(samples, 1, kTestRate, "test clip", kind);
  }
  AudioSource* MakeSource(const char* name = "Speaker") {
    return world.CreateNode(name)->AddComponent<AudioSource>();
  }
  // Frames of the fixed length until `seconds` of unscaled time have passed.
  void Advance(double seconds) {
    // Whole frames only, so the time passed can differ from the request by up to half a frame.
    // That is why tests check at 0.9 s and 1.1 s of a one-second clip and not at its very end.
    const auto frames = std::lround(seconds / static_cast<double>(engine::Time::kFixedDeltaTime));
    for (long i = 0; i < frames; ++i) world.Frame(engine::Time::kFixedDeltaTime);
  }
};

TEST(AudioDeviceTest, HeadlessDeviceSaysSoInOneInfoLine) {
  LogCapture log;
  AudioDevice device(AudioDevice::Options{.headless = true});
  EXPECT_TRUE(device.isSilent());
  EXPECT_EQ(&AudioDevice::Get(), &device);
  EXPECT_EQ(log.Count(engine::log::Level::Info, "headless"), 1);
  // Together with the count above this means that the headless line is the one info message, with
  // no second line about the same start.
  EXPECT_EQ(log.Count(engine::log::Level::Info), 1);
  EXPECT_EQ(device.voiceCount(), AudioDevice::kInitialVoices);
}

TEST_F(AudioSourceTest, ASecondDeviceStaysSilentAndSaysWhy) {
  // Takes over the sink from the fixture's log, so the error of the second device is counted here
  // and nowhere else.
  LogCapture fresh;
  AudioDevice* second = nullptr;
  {
    // The fixture's device is open, so this one stays silent and says why.
    AudioDevice other(AudioDevice::Options{.headless = true});
    second = &other;
    EXPECT_TRUE(other.isSilent());
    // Compared while the second device is alive: opening it must not displace the first as the one
    // that sources use.
    EXPECT_NE(&AudioDevice::Get(), second);
  }
  EXPECT_EQ(fresh.Count(engine::log::Level::Error, "already open"), 1);
  EXPECT_TRUE(device.isSilent());
  // The second device's destructor must not unregister the first, or every later sound would go to
  // the wrong place.
  EXPECT_EQ(&AudioDevice::Get(), &device);
}

TEST_F(AudioSourceTest, ClipLoadedFromAWavFileKnowsItsLength) {
  wav_bytes::Layout layout;
  layout.channels = 2;
  layout.sampleRate = 22050;
  // 0.75 s would be 16537.5 frames at this rate, so the nearest whole frame is used and the length
  // comes out slightly over.
  layout.frames = 16538;  // about 0.75 s; the length is exact to the frame
  layout.junkBeforeData = 3;
  const auto path = WriteTempWav(layout, "vorlintz_clip_");
  auto clip = AudioClip::Load(path.string());
  // Removed before the first check, so a failing assert leaves no file behind. The clip no longer
  // needs the file by then.
  std::filesystem::remove(path);
  ASSERT_NE(clip, nullptr);
  // Length goes by frames, not samples. With two channels there are 33076 samples, and dividing
  // those by the rate would give twice the true length.
  EXPECT_DOUBLE_EQ(clip->durationSeconds(), 16538.0 / 22050.0);
  EXPECT_EQ(clip->format().channels, 2);
  EXPECT_EQ(clip->kind(), AudioClip::Kind::Sound);
  EXPECT_FALSE(clip->isAudible()) << "nothing reaches the mixer on the silent backend";
}

// A file read ahead loads as if Load had read it, once: the next Load reads the file again.
// A read ahead that fails is said by the Load that takes it, just as a direct read's failure.
TEST_F(AudioSourceTest, AFileReadAheadLoadsOnceAsIfLoadHadReadIt) {
  wav_bytes::Layout layout;
  layout.sampleRate = 11025;
  layout.frames = 5512;
  const auto path = WriteTempWav(layout, "vorlintz_ahead_");
  const std::string missing = "/no/such/folder/ahead.wav";
  // One file that exists and one that does not, so a failed read ahead must not spoil the other
  // file of the same request.
  const std::string files[] = {path.string(), missing};
  AudioClip::ReadAhead(files);
  AudioClip::ReadAhead(files);  // a second ask while the first is pending changes nothing
  // The kind is given here and not to ReadAhead, so bytes read ahead can still become either sort
  // of clip.
  auto clip = AudioClip::Load(path.string(), AudioClip::Kind::Music);
  ASSERT_NE(clip, nullptr);
  EXPECT_DOUBLE_EQ(clip->durationSeconds(), 5512.0 / 11025.0);
  EXPECT_EQ(clip->kind(), AudioClip::Kind::Music);
  EXPECT_EQ(clip->name(), path.string());

  std::filesystem::remove(path);
  // The file is gone by now, so only leftover bytes could make this succeed. A null clip shows
  // that the first Load used them up.
  EXPECT_EQ(AudioClip::Load(path.string()), nullptr) << "the bytes read ahead were taken once";
  // Exactly one error, from the Load just above: the read ahead and the first Load of this path
  // worked and logged none.
  EXPECT_EQ(log.Count(engine::log::Level::Error, path.string()), 1);

  EXPECT_EQ(AudioClip::Load(missing), nullptr);
  EXPECT_EQ(log.Count(engine::log::Level::Error, missing), 1);
}

TEST_F(AudioSourceTest, MissingOrBrokenFilesAreLoggedErrorsNamingThem) {
  EXPECT_EQ(AudioClip::Load("/no/such/folder/jump.wav"), nullptr);
  EXPECT_EQ(log.Count(engine::log::Level::Error, "/no/such/folder/jump.wav"), 1);

  // These bytes open with ID3, the tag found at the start of many MP3 files, where a WAV file has
  // RIFF. The name passed along is what the error must show, since no file is involved.
  std::vector<uint8_t> notWav{'I', 'D', '3', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(AudioClip::FromWav(notWav, "music.mp3"), nullptr);
  EXPECT_EQ(log.Count(engine::log::Level::Error, "music.mp3"), 1);
}

TEST_F(AudioSourceTest, PlayStopAndFinish) {
  AudioSource* source = MakeSource();
  source->SetClip(Clip(1.0));
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  Advance(0.5);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());

  // Starts from the beginning after a Stop. Had the clip kept its 0.5 s, another 0.9 s would have
  // passed the one-second length and the next check would fail.
  source->Play();
  Advance(0.9);
  EXPECT_TRUE(source->isPlaying());
  // 0.9 + 0.2 = 1.1 s, just past the end.
  Advance(0.2);
  EXPECT_FALSE(source->isPlaying()) << "a clip that is not looping ends after its length";
}

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginning) {
  AudioSource* source = MakeSource();
  source->SetClip(Clip(1.0));
  source->Play();
  Advance(0.8);
  // Sets the clock back to zero at 0.8 s. Without the restart the next 0.5 s would reach 1.3 s,
  // beyond the end of the clip.
  source->Play();
  Advance(0.5);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(device.busyVoiceCount(), 1) << "a restart reuses the source's own voice";
}

TEST_F(AudioSourceTest, PauseHoldsThePositionUntilUnPause) {
  AudioSource* source = MakeSource();
  source->SetClip(Clip(1.0));
  source->Play();
  Advance(0.6);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->isPaused());
  // Far longer than the whole clip, so a clock that ran on during the pause would certainly have
  // finished it.
  Advance(5.0);
  EXPECT_TRUE(source->isPaused());
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  // 0.6 s before the pause plus 0.3 s makes 0.9 s, still inside the clip. The 0.2 s that follow
  // take it to 1.1 s.
  Advance(0.3);
  EXPECT_TRUE(source->isPlaying());
  Advance(0.2);
  EXPECT_FALSE(source->isPlaying()) << "0.4 s were left when it was paused";
}

TEST_F(AudioSourceTest, UnPauseOfASourceThatIsNotPausedChangesNothing) {
  AudioSource* source = MakeSource();
  source->SetClip(Clip(1.0));
  source->UnPause();
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  // On a source that is already playing this must not reset the clock. If it did harm, the clip
  // would not be over after 1.1 s, or would have stopped at once.
  source->UnPause();
  Advance(1.1);
  EXPECT_FALSE(source->isPlaying());
}

struct LoopCase {
  const char* name;
  bool loop;
  bool playingAfterThreeLengths;
};

// GoogleTest finds this function by its name and argument type and uses it in failure messages,
// where it would otherwise print the struct's raw bytes.
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class AudioLoopTest : public AudioSourceTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(AudioLoopTest, OnlyALoopingClipOutlivesItsLength) {
  AudioSource* source = MakeSource();
  source->SetClip(Clip(0.5));
  source->SetLoop(GetParam().loop);
  source->Play();
  // Three lengths of the 0.5 s clip, so a looping one has to start over more than once.
  Advance(1.5);
  EXPECT_EQ(source->isPlaying(), GetParam().playingAfterThreeLengths);
}

// The names become part of the test names, so each must be unique and made of letters, digits or
// underscores, with no spaces.
INSTANTIATE_TEST_SUITE_P(Flags, AudioLoopTest,
                         ::testing::Values(LoopCase{"Once", false, false}, LoopCase{"Looping", true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AudioSourceTest, ABurstOfFortyOneShotsAllSoundTogether) {
  AudioSource* source = MakeSource();
  const auto smash = Clip(1.0);
  constexpr int kBurst = 40;
  for (int i = 0; i < kBurst; ++i) EXPECT_TRUE(source->PlayOneShot(smash)) << "one-shot " << i;
  EXPECT_EQ(device.busyVoiceCount(), kBurst);
  EXPECT_EQ(device.droppedPlays(), 0u);
  EXPECT_EQ(device.cutOneShots(), 0u);
  EXPECT_EQ(log.Count(engine::log::Level::Warn), 0);
  Advance(1.1);
  // All forty started in the same frame and last one second, so 1.1 s ends every one of them.
  EXPECT_EQ(device.busyVoiceCount(), 0) << "one-shots free their voices when they end";
}

TEST_F(AudioSourceTest, OneShotsOutliveTheCallersClip) {
  AudioSource* source = MakeSource();
  {
    auto temporary = Clip(1.0);
    ASSERT_TRUE(source->PlayOneShot(temporary));
  }
  // The caller's handle is gone, so only the playing voice can be keeping the clip alive at this
  // point.
  Advance(0.5);
  EXPECT_EQ(device.busyVoiceCount(), 1);
}

TEST_F(AudioSourceTest, PastTheVoiceCapTheOldestOneShotIsCutNeverTheNewOne) {
  AudioSource* music = MakeSource("Music");
  music->SetClip(Clip(1.0));
  music->SetLoop(true);
  music->Play();
  AudioSource* effects = MakeSource("Effects");
  // The oldest one-shot is long: if it survived the burst it would still sound later on.
  ASSERT_TRUE(effects->PlayOneShot(Clip(10.0)));
  const auto smash = Clip(1.0);
  // Two voices are taken already, by the looping music source and the long one-shot. This many
  // more fill the device exactly, and the loop below plays one past that, so exactly one sound has
  // to be cut.
  const int room = AudioDevice::kMaxVoices - 2;
  for (int i = 0; i < room + 1; ++i) ASSERT_TRUE(effects->PlayOneShot(smash)) << "one-shot " << i;
  EXPECT_EQ(device.voiceCount(), AudioDevice::kMaxVoices);
  EXPECT_EQ(device.cutOneShots(), 1u);
  EXPECT_EQ(device.droppedPlays(), 0u);
  EXPECT_TRUE(music->isPlaying()) << "a source's own sound is never cut for a one-shot";
  // By now every one-second clip is over, but the ten-second one would still be sounding. A count
  // of 2 would mean that a newer one-shot had been cut in its place.
  Advance(2.0);
  EXPECT_EQ(device.busyVoiceCount(), 1)
      << "only the looping sound is left: the long one-shot was the one cut";
}

// Each voice is held by a source's own looping sound, which may not be cut. With no one-shot to
// give way, the new play is refused, counted as dropped and logged once.
TEST_F(AudioSourceTest, WhenLoopsHoldEveryVoiceAPlayIsDroppedAndSaidSo) {
  const auto hum = Clip(1.0);
  for (int i = 0; i < AudioDevice::kMaxVoices; ++i) {
    AudioSource* s = MakeSource("Hum");
    s->SetClip(hum);
    s->SetLoop(true);
    s->Play();
    ASSERT_TRUE(s->isPlaying());
  }
  AudioSource* late = MakeSource("Late");
  EXPECT_FALSE(late->PlayOneShot(hum));
  EXPECT_EQ(device.droppedPlays(), 1u);
  EXPECT_EQ(log.Count(engine::log::Level::Warn, "not played"), 1);
}

struct VolumeCase {
  float set;
  float read;
};

class AudioVolumeTest : public AudioSourceTest, public ::testing::WithParamInterface<VolumeCase> {};

// Out-of-range values are pulled to the nearest limit and not refused: -0.5 reads back as 0 and
// 1.7 as 1, while both limits and the values between them come back unchanged.
TEST_P(AudioVolumeTest, VolumeIsClampedToTheUnitRange) {
  AudioSource* source = MakeSource();
  source->SetVolume(GetParam().set);
  EXPECT_FLOAT_EQ(source->volume(), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Values, AudioVolumeTest,
                         ::testing::Values(VolumeCase{-0.5f, 0.0f}, VolumeCase{0.0f, 0.0f},
                                           VolumeCase{0.25f, 0.25f}, VolumeCase{1.0f, 1.0f},
                                           VolumeCase{1.7f, 1.0f}));

TEST_F(AudioSourceTest, MusicStreamsAloneAndTakesVolumeChangesAtOnce) {
  AudioSource* music = MakeSource("Music");
  music->SetClip(Clip(2.0, AudioClip::Kind::Music));
  music->SetLoop(true);
  music->SetVolume(0.0f);
  music->Play();
  EXPECT_TRUE(music->isMusic());
  EXPECT_TRUE(music->isPlaying());
  // The clip's kind decides this: music runs on a stream of its own, so it uses up none of the
  // voices that effects compete for.
  EXPECT_EQ(device.busyVoiceCount(), 0) << "music does not take an effect voice";
  // Set while the tune is playing, and the device shows it with no frame in between, so a fade can
  // change the volume step by step.
  music->SetVolume(0.35f);
  EXPECT_FLOAT_EQ(device.musicVolume(), 0.35f);
  music->SetVolume(0.7f);
  EXPECT_FLOAT_EQ(device.musicVolume(), 0.7f);
  // Two and a half lengths of the clip, so the tune has looped at least twice.
  Advance(5.0);
  EXPECT_TRUE(music->isPlaying());

  AudioSource* other = MakeSource("OtherMusic");
  other->SetClip(Clip(2.0, AudioClip::Kind::Music));
  // Music has a single stream. Starting the second tune must also tell the first source that it is
  // no longer playing, although nobody called Stop on it.
  other->Play();
  EXPECT_TRUE(other->isPlaying());
  EXPECT_FALSE(music->isPlaying()) << "one stream: the newer tune replaces the older";
}

TEST_F(AudioSourceTest, PausedMusicResumesWhereItWas) {
  AudioSource* music = MakeSource("Music");
  music->SetClip(Clip(1.0, AudioClip::Kind::Music));
  music->Play();
  Advance(0.5);
  music->Pause();
  EXPECT_TRUE(music->isPaused());
  Advance(3.0);
  music->UnPause();
  // 0.5 + 0.4 = 0.9 s of the clip, with the 3 s of pause left out. The last 0.2 s bring it to 1.1
  // s.
  Advance(0.4);
  EXPECT_TRUE(music->isPlaying());
  Advance(0.2);
  EXPECT_FALSE(music->isPlaying());
}

// A video over the game holds the tune without the music source knowing: held time does not
// count against the clip, and effects keep playing.
TEST_F(AudioSourceTest, HeldMusicStandsStillAndGoesOnWhereItWasWhenReleased) {
  AudioSource* music = MakeSource("Music");
  music->SetClip(Clip(1.0, AudioClip::Kind::Music));
  music->Play();
  AudioSource* effect = MakeSource("Effect");
  effect->SetClip(Clip(2.0));
  Advance(0.5);
  // Unlike Pause, this goes through the device, so the source still reports that it is playing.
  device.SetMusicHeld(true);
  effect->Play();
  // Counted against the tune this would make 1.5 s, past its end. The effect began with the hold
  // and is halfway through its 2 s.
  Advance(1.0);
  EXPECT_TRUE(music->isPlaying()) << "a held tune has not run out";
  EXPECT_TRUE(effect->isPlaying()) << "effects are not held";
  device.SetMusicHeld(false);
  // The tune goes on from 0.5 s to 0.9 s, and the step after this one ends it at 1.1 s.
  Advance(0.4);
  EXPECT_TRUE(music->isPlaying());
  Advance(0.2);
  EXPECT_FALSE(music->isPlaying());
}

// One-shots use effect voices and can overlap, which the single music stream cannot do. The call
// therefore fails with a warning instead of replacing the tune that is playing.
TEST_F(AudioSourceTest, AMusicClipIsNoOneShot) {
  AudioSource* source = MakeSource();
  EXPECT_FALSE(source->PlayOneShot(Clip(1.0, AudioClip::Kind::Music)));
  EXPECT_EQ(log.Count(engine::log::Level::Warn, "music clip"), 1);
}

TEST_F(AudioSourceTest, StopCutsTheOneShotsOfThatSourceOnly) {
  AudioSource* a = MakeSource("A");
  AudioSource* b = MakeSource("B");
  const auto clip = Clip(1.0);
  a->SetClip(clip);
  a->Play();
  a->PlayOneShot(clip);
  a->PlayOneShot(clip);
  b->PlayOneShot(clip);
  // Source a holds three voices, its own clip and two one-shots. All three go, and the one left
  // belongs to b.
  a->Stop();
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(device.busyVoiceCount(), 1);
}

TEST_F(AudioSourceTest, PauseHoldsOneShotsToo) {
  AudioSource* source = MakeSource();
  source->PlayOneShot(Clip(1.0));
  source->Pause();
  Advance(2.0);
  // A paused one-shot keeps its voice. The clip lasts one second, so after 2 s a running one would
  // have ended and the count would be 0.
  EXPECT_EQ(device.busyVoiceCount(), 1);
  source->UnPause();
  // The pause came before any frame, so the whole second is still to play.
  Advance(1.1);
  EXPECT_EQ(device.busyVoiceCount(), 0);
}

TEST_F(AudioSourceTest, DisablingDeactivatingOrDestroyingASourceSilencesIt) {
  const auto clip = Clip(1.0);
  AudioSource* disabled = MakeSource("Disabled");
  AudioSource* deactivated = MakeSource("Deactivated");
  AudioSource* destroyed = MakeSource("Destroyed");
  for (AudioSource* s : {disabled, deactivated, destroyed}) {
    s->SetClip(clip);
    s->Play();
    s->PlayOneShot(clip);
  }
  // Each of the three sources holds two voices, its clip and a one-shot. Each way of silencing
  // below must give back exactly two.
  ASSERT_EQ(device.busyVoiceCount(), 6);
  disabled->SetEnabled(false);
  EXPECT_EQ(device.busyVoiceCount(), 4);
  deactivated->node()->SetActive(false);
  EXPECT_EQ(device.busyVoiceCount(), 2);
  // Takes effect at once and not at the end of a frame, which is why the count can be checked on
  // the next line. The pointer to this source must not be used afterwards.
  world.DestroyImmediate(destroyed->node());
  EXPECT_EQ(device.busyVoiceCount(), 0);
}

TEST_F(AudioSourceTest, PlayingOnAnInactiveSourceIsRefusedWithAWarning) {
  AudioSource* source = MakeSource();
  source->SetClip(Clip(1.0));
  source->node()->SetActive(false);
  source->Play();
  EXPECT_FALSE(source->PlayOneShot(source->clip()));
  EXPECT_EQ(device.busyVoiceCount(), 0);
  // Two warnings, one from Play and one from PlayOneShot. The one-shot also returns false, while
  // Play has no result, so the log is where its refusal shows.
  EXPECT_EQ(log.Count(engine::log::Level::Warn, "inactive"), 2);
}

TEST_F(AudioSourceTest, PlayWithoutAClipDoesNothing) {
  AudioSource* source = MakeSource();
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(device.busyVoiceCount(), 0);
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheOldOne) {
  AudioSource* source = MakeSource();
  source->SetClip(Clip(1.0));
  source->Play();
  // A different clip of the same length. Setting it ends the old sound and frees its voice, and
  // the new clip waits for a Play of its own.
  source->SetClip(Clip(1.0));
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(device.busyVoiceCount(), 0);
}

TEST_F(AudioSourceTest, DevicePauseHoldsEveryClockAndKeepsSourcePausesApart) {
  AudioSource* playing = MakeSource("Playing");
  AudioSource* paused = MakeSource("Paused");
  const auto clip = Clip(1.0);
  playing->SetClip(clip);
  paused->SetClip(clip);
  playing->Play();
  paused->Play();
  paused->Pause();
  Advance(0.5);
  // Holds the clocks of all sources without touching their own pause state, so releasing the
  // device can tell the two kinds of pause apart.
  device.SetPaused(true);
  Advance(3.0);
  device.SetPaused(false);
  EXPECT_TRUE(playing->isPlaying());
  EXPECT_TRUE(paused->isPaused()) << "resuming the device does not resume what its source paused";
  // 0.5 + 0.6 = 1.1 s for the first source, with the 3 s of device pause left out.
  Advance(0.6);
  EXPECT_FALSE(playing->isPlaying());
  EXPECT_TRUE(paused->isPaused());
}

// The template is built outside any world and copied in. The copy shares the same clip object, so
// the samples are not duplicated, and it stays quiet until someone plays it.
TEST_F(AudioSourceTest, InstantiateCopiesSettingsNotPlayback) {
  auto original = engine::Node::CreateDetached("Template");
  auto* source = original->AddComponent<AudioSource>();
  source->SetClip(Clip(1.0));
  source->SetLoop(true);
  source->SetVolume(0.4f);
  engine::Node* copy = world.Instantiate(*original);
  auto* copied = copy->GetComponent<AudioSource>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->clip(), source->clip());
  EXPECT_TRUE(copied->loop());
  EXPECT_FLOAT_EQ(copied->volume(), 0.4f);
  EXPECT_FALSE(copied->isPlaying());
}

TEST(AudioDeviceTest, ClosingTheDeviceEndsEverySound) {
  LogCapture log;
  // Held by a pointer, and not taken from the fixture, so the device can be closed while the world
  // and its source are still alive.
  auto device = std::make_unique<AudioDevice>(AudioDevice::Options{.headless = true});
  engine::World world;
  auto* source = world.CreateNode("Speaker")->AddComponent<AudioSource>();
  const std::vector<int16_t> samples(kTestRate, 0);
  source->SetClip(AudioClip::FromPcm16(samples, 1, kTestRate, "tone"));
  // A looping clip has no end of its own, so the stop seen below can only come from closing the
  // device.
  source->SetLoop(true);
  source->Play();
  ASSERT_TRUE(source->isPlaying());
  device.reset();
  EXPECT_FALSE(source->isPlaying());
  // Without an open device the silent fallback takes over and the source goes on working.
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  // The fallback is one lasting object and not a new one for each call, so sounds started on it
  // can still be found and stopped.
  EXPECT_EQ(&AudioDevice::Get(), &AudioDevice::Get());
  EXPECT_TRUE(AudioDevice::Get().isSilent());
  source->Stop();
}

}  // namespace
