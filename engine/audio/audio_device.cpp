#include "engine/audio/audio_device.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <SDL.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer_library.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {

AudioDevice* gOpen = nullptr;
uint32_t gNextSerial = 1;

int ToMixVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * static_cast<float>(MIX_MAX_VOLUME)));
}

// Sounds run on real time, not game time: a paused game (time scale 0) still clicks. The
// silent backend follows the same clock the world advances, so headless runs repeat exactly.
double Now() { return Time::unscaledTime(); }

// What opening the hardware gave. Filled on whichever thread opens it, and read on the main
// thread only, where the messages are logged (a test's log sink is not made for two threads).
struct HardwareResult {
  bool ok = false;
  bool noMixer = false;  // the library is missing, not the device
  const mixer::Functions* mix = nullptr;
  int voices = 0;
  std::string driver;
  std::string failure;
  std::string warning;
};

// SDL's audio starts and stops under this lock, whichever thread does it: a device's start
// waits for the previous one's shutdown. Never destroyed, since a worker may still hold it
// while the process exits.
std::mutex& HardwareLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

// The mixer library, SDL's audio and the mixer, up to the first voices; no device bookkeeping, so it may run
// on a worker thread. Called under HardwareLock. After a failed open SDL's audio is still up
// (`failure` and quitAfter set): shutting it down waits on SDL's hotplug thread, which the
// caller may do after it has told the result.
void OpenHardware(HardwareResult& r, bool& quitAfter, const std::string& mixerFile) {
  quitAfter = false;
  std::string missing;
  r.mix = mixer::Load(mixerFile, missing);
  if (!r.mix) {
    r.failure = fmt::format("SDL2_mixer ({}) could not be loaded: {}",
                            mixerFile.empty() ? mixer::DefaultFile() : mixerFile.c_str(), missing);
    r.noMixer = true;
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    r.failure = fmt::format("SDL_InitSubSystem(SDL_INIT_AUDIO): {}", SDL_GetError());
    return;
  }
  if (r.mix->OpenAudio(AudioDevice::kFrequency, MIX_DEFAULT_FORMAT, AudioDevice::kOutputChannels,
                       AudioDevice::kBufferSamples) != 0) {
    r.failure = fmt::format("Mix_OpenAudio: {}", Mix_GetError());
    quitAfter = true;
    return;
  }
  r.voices = r.mix->AllocateChannels(AudioDevice::kInitialVoices);
  if (r.voices != AudioDevice::kInitialVoices)
    r.warning = fmt::format("Mix_AllocateChannels({}) gave {} voices: {}", AudioDevice::kInitialVoices,
                            r.voices, Mix_GetError());
  const char* driver = SDL_GetCurrentAudioDriver();
  r.driver = driver ? driver : "?";
  r.ok = true;
}

}  // namespace

// Shared by the device and its worker, which runs detached: after a failed open it still
// shuts SDL's audio down, and nobody need wait for that (not even the process's exit).
struct AudioDevice::Starter {
  std::string mixerFile;
  bool launched = false;  // the main thread's
  HardwareResult result;  // the worker's until `done`, then the main thread's
  std::atomic<bool> done{false};

  const HardwareResult& Wait() {
    done.wait(false, std::memory_order_acquire);
    return result;
  }
};

AudioDevice::AudioDevice(Options options) : serial_(gNextSerial++) {
  if (gOpen) {
    log::Error(
        "audio: a device is already open; this second one stays silent (close the first "
        "before opening another)");
    voices_.resize(kInitialVoices);
    return;
  }
  gOpen = this;
  registered_ = true;
  if (options.headless) {
    log::Info("audio: headless, sounds are tracked but not played");
  } else if (options.startInBackground) {
#ifdef __EMSCRIPTEN__
    // The browser build has no threads; its audio context opens quickly anyway.
    OpenMixer(options.mixerLibrary);
#else
    starter_ = std::make_shared<Starter>();
    starter_->mixerFile = options.mixerLibrary;
    if (!options.launchLater) Launch();
#endif
  } else {
    OpenMixer(options.mixerLibrary);
  }
  if (voices_.empty()) voices_.resize(kInitialVoices);
}

AudioDevice::AudioDevice(SilentTag, const char* why) : serial_(gNextSerial++) {
  log::Info("audio: {}, sounds are tracked but not played", why);
  voices_.resize(kInitialVoices);
}

void AudioDevice::OpenMixer(const std::string& mixerFile) {
  HardwareResult r;
  {
    std::lock_guard lock(HardwareLock());
    bool quitAfter = false;
    OpenHardware(r, quitAfter, mixerFile);
    if (quitAfter) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (!r.ok) {
    TellSilent(r.failure, r.noMixer);
    return;
  }
  if (!r.warning.empty()) log::Warn("audio: {}", r.warning);
  TakeOverMixer(r.mix, r.voices, r.driver.c_str());
}

void AudioDevice::TellSilent(const std::string& failure, bool noMixer) {
  if (noMixer)
    log::Warn("audio: {}; the game plays silent (sounds are tracked but not played)", failure);
  else
    log::Info("audio: no sound device ({}), sounds are tracked but not played", failure);
}

void AudioDevice::Launch() {
  if (!starter_ || starter_->launched) return;
  starter_->launched = true;
  std::thread([st = starter_] {
    std::lock_guard lock(HardwareLock());
    bool quitAfter = false;
    OpenHardware(st->result, quitAfter, st->mixerFile);
    st->done.store(true, std::memory_order_release);
    st->done.notify_all();
    if (quitAfter) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }).detach();
}

void AudioDevice::Poll() {
  if (starter_ && starter_->done.load(std::memory_order_acquire)) FinishStarting();
}

void AudioDevice::FinishStarting() {
  if (!starter_) return;
  Launch();
  const HardwareResult r = starter_->Wait();
  starter_.reset();
  if (!r.ok) {
    TellSilent(r.failure, r.noMixer);
    // Nothing will take the data the clips kept for the mixer.
    while (!clips_.empty()) clips_.back()->ReleaseMixerData();
    return;
  }
  if (!r.warning.empty()) log::Warn("audio: {}", r.warning);
  TakeOverMixer(r.mix, r.voices, r.driver.c_str());
}

void AudioDevice::TakeOverMixer(const mixer::Functions* mix, int voices, const char* driver) {
  mix_ = mix;
  sdlAudioUp_ = true;
  mixerOpen_ = true;
  backend_ = Backend::Mixer;
  // Sounds asked for meanwhile may have grown the table past the mixer's first channels.
  const int want = voiceCount();
  if (want > voices) {
    const int got = mix_->AllocateChannels(want);
    if (got != want) log::Warn("audio: Mix_AllocateChannels({}) gave {}: {}", want, got, Mix_GetError());
    voices = got;
  }
  if (voices_.empty() || voices < voiceCount()) voices_.resize(static_cast<std::size_t>(std::max(voices, 0)));
  log::Info("audio: {} Hz stereo on '{}', {} voices", kFrequency, driver, voiceCount());
  if (clips_.empty()) return;
  const std::vector<AudioClip*> kept = clips_;
  for (AudioClip* clip : kept) clip->LoadPending(*this);
  for (int i = 0; i < voiceCount(); ++i) StartInMixer(voices_[static_cast<std::size_t>(i)], i);
  StartInMixer(music_, Voice::kMusic);
}

void AudioDevice::StartInMixer(Slot& s, int channel) {
  if (s.audible || !s.clip || !IsBusy(s, channel)) return;
  const bool music = channel == Voice::kMusic;
  if (music ? s.clip->music() == nullptr : s.clip->chunk() == nullptr) return;
  s.audible = true;
  ApplyVolume(s, channel);
  const bool failed = music ? mix_->PlayMusic(s.clip->music(), s.loop ? -1 : 0) != 0
                            : mix_->PlayChannel(channel, s.clip->chunk(), s.loop ? -1 : 0) < 0;
  if (failed) {
    // It goes on by the clock, as it did before the mixer was up.
    log::Error("audio: {}('{}') failed: {}", music ? "Mix_PlayMusic" : "Mix_PlayChannel", s.clip->name(),
               Mix_GetError());
    s.audible = false;
    return;
  }
  s.played = 0.0;
  s.resumedAt = Now();
  if (!Running(s)) ApplyPaused(s, channel);
  log::Debug("audio: '{}' plays, from its beginning, now that the mixer is up", s.clip->name());
}

AudioDevice::~AudioDevice() {
  if (starter_ && !starter_->launched) {
    starter_.reset();  // held back and never launched: nothing was opened
  } else if (starter_) {
    // Still starting: wait for its result, then close what it opened without handing clips
    // over. After a failure there is nothing to close; the worker shuts SDL's audio down.
    const HardwareResult& r = starter_->Wait();
    mixerOpen_ = sdlAudioUp_ = r.ok;
    mix_ = r.mix;
    starter_.reset();
  }
  if (mixerOpen_) {
    mix_->HaltChannel(-1);
    mix_->HaltMusic();
  }
  // Clips may outlive the device (sources still hold them); their mixer data may not.
  while (!clips_.empty()) clips_.back()->ReleaseMixerData();
  if (sdlAudioUp_) {
    std::lock_guard lock(HardwareLock());
    if (mixerOpen_) {
      mix_->CloseAudio();
      mix_->Quit();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (registered_) gOpen = nullptr;
}

AudioDevice& AudioDevice::Get() {
  if (gOpen) return *gOpen;
  static AudioDevice fallback(SilentTag{}, "no audio device was opened");
  return fallback;
}

// ---- clock and slots ----

bool AudioDevice::Running(const Slot& s) const {
  return !s.paused && !paused_ && !(musicHeld_ && &s == &music_);
}

double AudioDevice::Elapsed(const Slot& s) const {
  return s.played + (Running(s) ? std::max(0.0, Now() - s.resumedAt) : 0.0);
}

void AudioDevice::Checkpoint(Slot& s) const {
  s.played = Elapsed(s);
  s.resumedAt = Now();
}

bool AudioDevice::IsBusy(const Slot& s, int channel) const {
  if (s.id == 0) return false;
  if (s.audible) return channel == Voice::kMusic ? mix_->PlayingMusic() != 0 : mix_->Playing(channel) != 0;
  return s.loop || Elapsed(s) < s.duration;
}

AudioDevice::Slot* AudioDevice::Find(const Voice& v) {
  return const_cast<Slot*>(static_cast<const AudioDevice*>(this)->Find(v));
}

const AudioDevice::Slot* AudioDevice::Find(const Voice& v) const {
  if (!v.valid() || v.device != serial_) return nullptr;
  if (v.channel != Voice::kMusic && (v.channel < 0 || v.channel >= voiceCount())) return nullptr;
  const Slot& s = v.channel == Voice::kMusic ? music_ : voices_[static_cast<std::size_t>(v.channel)];
  return s.id == v.id ? &s : nullptr;
}

template <class Fn>
void AudioDevice::ForEachBusy(Fn&& fn) {
  for (int i = 0; i < voiceCount(); ++i)
    if (IsBusy(voices_[static_cast<std::size_t>(i)], i)) fn(voices_[static_cast<std::size_t>(i)], i);
  if (IsBusy(music_, Voice::kMusic)) fn(music_, Voice::kMusic);
}

int AudioDevice::busyVoiceCount() const {
  int busy = 0;
  for (int i = 0; i < voiceCount(); ++i) busy += IsBusy(voices_[static_cast<std::size_t>(i)], i) ? 1 : 0;
  return busy;
}

int AudioDevice::audibleCount() const {
  int audible = music_.audible && IsBusy(music_, Voice::kMusic) ? 1 : 0;
  for (int i = 0; i < voiceCount(); ++i) {
    const Slot& s = voices_[static_cast<std::size_t>(i)];
    audible += s.audible && IsBusy(s, i) ? 1 : 0;
  }
  return audible;
}

float AudioDevice::musicVolume() const {
  return IsBusy(music_, Voice::kMusic) ? std::clamp(music_.volume * music_.scale, 0.0f, 1.0f) : 0.0f;
}

bool AudioDevice::GrowVoices() {
  const int have = voiceCount();
  if (have >= kMaxVoices) return false;
  int want = std::min(std::max(have * 2, kInitialVoices), kMaxVoices);
  if (mixerOpen_) {
    const int got = mix_->AllocateChannels(want);
    if (got != want) log::Warn("audio: Mix_AllocateChannels({}) gave {}: {}", want, got, Mix_GetError());
    if (got <= have) return false;
    want = got;
  }
  voices_.resize(static_cast<std::size_t>(want));
  log::Debug("audio: {} voices busy at once, now {}", have, want);
  return true;
}

int AudioDevice::AcquireVoice() {
  for (int i = 0; i < voiceCount(); ++i) {
    Slot& s = voices_[static_cast<std::size_t>(i)];
    if (!IsBusy(s, i)) {
      s = Slot{};
      return i;
    }
  }
  const int firstNew = voiceCount();
  if (GrowVoices()) return firstNew;
  // At the cap: the oldest one-shot has had the most of its time; a source's own sound (the
  // music, a loop) is never cut.
  int oldest = -1;
  for (int i = 0; i < voiceCount(); ++i) {
    const Slot& s = voices_[static_cast<std::size_t>(i)];
    if (s.oneShot && (oldest < 0 || s.id < voices_[static_cast<std::size_t>(oldest)].id)) oldest = i;
  }
  if (oldest < 0) return -1;
  StopSlot(voices_[static_cast<std::size_t>(oldest)], oldest);
  ++cutOneShots_;
  return oldest;
}

void AudioDevice::StopSlot(Slot& s, int channel) {
  if (s.id != 0 && s.audible) {
    if (channel == Voice::kMusic)
      mix_->HaltMusic();
    else
      mix_->HaltChannel(channel);
  }
  s = Slot{};
}

void AudioDevice::ApplyPaused(Slot& s, int channel) {
  if (!s.audible) return;
  const bool running = Running(s);
  if (channel == Voice::kMusic) {
    if (running)
      mix_->ResumeMusic();
    else
      mix_->PauseMusic();
  } else {
    if (running)
      mix_->Resume(channel);
    else
      mix_->Pause(channel);
  }
}

void AudioDevice::ApplyVolume(const Slot& s, int channel) {
  if (!s.audible) return;
  const int v = ToMixVolume(std::clamp(s.volume, 0.0f, 1.0f) * std::clamp(s.scale, 0.0f, 1.0f));
  if (channel == Voice::kMusic)
    mix_->VolumeMusic(v);
  else
    mix_->Volume(channel, v);
}

// ---- playing ----

AudioDevice::Voice AudioDevice::Play(const AudioClip& clip, const void* owner, float volume, float scale,
                                     bool loop, bool oneShot) {
  const bool music = clip.kind() == AudioClip::Kind::Music;
  int channel = Voice::kMusic;
  if (music) {
    // One stream: a new tune replaces whatever played.
    StopSlot(music_, Voice::kMusic);
  } else {
    channel = AcquireVoice();
    if (channel < 0) {
      ++droppedPlays_;
      log::Warn("audio: '{}' not played: all {} voices hold sounds that may not be cut", clip.name(),
                voiceCount());
      return {};
    }
  }
  Slot& s = SlotAt(channel);
  s.owner = owner;
  s.oneShot = oneShot;
  s.loop = loop;
  s.volume = std::clamp(volume, 0.0f, 1.0f);
  s.scale = std::clamp(scale, 0.0f, 1.0f);
  s.duration = clip.durationSeconds();
  s.clip = &clip;
  s.audible = backend_ == Backend::Mixer && (music ? clip.music() != nullptr : clip.chunk() != nullptr);
  if (s.audible) {
    ApplyVolume(s, channel);
    const bool failed = music ? mix_->PlayMusic(clip.music(), loop ? -1 : 0) != 0
                              : mix_->PlayChannel(channel, clip.chunk(), loop ? -1 : 0) < 0;
    if (failed) {
      log::Error("audio: {}('{}') failed: {}", music ? "Mix_PlayMusic" : "Mix_PlayChannel", clip.name(),
                 Mix_GetError());
      s = Slot{};
      ++droppedPlays_;
      return {};
    }
  }
  if (music && s.audible) log::Debug("audio: music '{}' plays", clip.name());
  s.id = nextId_++;
  s.played = 0.0;
  s.resumedAt = Now();
  if (!Running(s)) ApplyPaused(s, channel);
  return Voice{serial_, channel, s.id};
}

bool AudioDevice::IsBusy(const Voice& v) const {
  const Slot* s = Find(v);
  return s && IsBusy(*s, v.channel);
}

void AudioDevice::Stop(const Voice& v) {
  if (Slot* s = Find(v)) StopSlot(*s, v.channel);
}

void AudioDevice::StopAll(const void* owner) {
  for (int i = 0; i < voiceCount(); ++i) {
    Slot& s = voices_[static_cast<std::size_t>(i)];
    if (s.id != 0 && s.owner == owner) StopSlot(s, i);
  }
  if (music_.id != 0 && music_.owner == owner) StopSlot(music_, Voice::kMusic);
}

void AudioDevice::SetPausedAll(const void* owner, bool paused) {
  ForEachBusy([&](Slot& s, int channel) {
    if (s.owner != owner || s.paused == paused) return;
    Checkpoint(s);
    s.paused = paused;
    ApplyPaused(s, channel);
  });
}

void AudioDevice::SetVolumeAll(const void* owner, float volume) {
  ForEachBusy([&](Slot& s, int channel) {
    if (s.owner != owner) return;
    s.volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume(s, channel);
  });
}

void AudioDevice::SetPaused(bool paused) {
  if (paused_ == paused) return;
  // Freeze every clock under the old state before the new one takes hold.
  ForEachBusy([&](Slot& s, int) { Checkpoint(s); });
  paused_ = paused;
  ForEachBusy([&](Slot& s, int channel) { ApplyPaused(s, channel); });
}

void AudioDevice::SetMusicHeld(bool held) {
  if (musicHeld_ == held) return;
  if (music_.id != 0) Checkpoint(music_);
  musicHeld_ = held;
  if (music_.id != 0) ApplyPaused(music_, Voice::kMusic);
}

// ---- clips ----

void AudioDevice::Track(AudioClip* clip) { clips_.push_back(clip); }

void AudioDevice::Untrack(AudioClip* clip) {
  clips_.erase(std::remove(clips_.begin(), clips_.end(), clip), clips_.end());
  // A sound of a clip that is gone is never handed to the mixer.
  for (Slot& s : voices_)
    if (s.clip == clip) s.clip = nullptr;
  if (music_.clip == clip) music_.clip = nullptr;
}

}  // namespace engine
