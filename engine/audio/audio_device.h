#pragma once
// AudioDevice: the process's sound output — SDL audio opened through SDL2_mixer, or a silent
// backend (headless runs, or no device on the machine) that keeps exactly the same
// bookkeeping against the unscaled clock, so sources, one-shots and music behave alike on
// both. At most one is open at a time: the runner opens it before clips are loaded and closes
// it after the world is gone (closing halts everything and releases every clip's mixer data).
// Sources reach it through Get(), which falls back to a silent device when none is open.
//
// Opening the sound hardware can take a tenth of a second or more (SDL's device search, and
// with no device at all its wait on the hotplug thread), so a device may start in the
// background: until Poll() sees the mixer up it keeps the silent bookkeeping, holds on to the
// clips' data, and then hands both to the mixer — what was sounding by then (the music above
// all) starts from its beginning.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace mixer {
struct Functions;
}

class AudioClip;

class AudioDevice {
 public:
  static constexpr int kFrequency = 44100;
  static constexpr int kOutputChannels = 2;  // stereo
  static constexpr int kBufferSamples = 1024;
  // Mixing channels ("voices"). A burst of smashes needs many at once: the pool doubles when
  // full, up to the cap; past the cap the oldest one-shot is cut for the new one.
  static constexpr int kInitialVoices = 32;
  static constexpr int kMaxVoices = 256;

  enum class Backend : uint8_t { Mixer, Silent };

  struct Options {
    bool headless = false;  // never touch the sound hardware
    // Open the hardware on a worker thread and take it over in Poll(). SDL's video must
    // already be up, so the worker's SDL start never races the main thread's.
    bool startInBackground = false;
    // With startInBackground: the worker starts only when Launch() is called. Until then the
    // device is starting as above (silent bookkeeping, the clips' data held for the mixer).
    bool launchLater = false;
    // The SDL2_mixer library to load; empty: the platform's usual file. Without it the
    // device plays silent, as with no sound hardware.
    std::string mixerLibrary = {};
  };

  explicit AudioDevice(Options options);
  AudioDevice() : AudioDevice(Options{}) {}
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // The open device, or a silent process-wide one when none is open.
  static AudioDevice& Get();

  Backend backend() const { return backend_; }
  bool isSilent() const { return backend_ == Backend::Silent; }
  // Started in the background and not yet taken over: silent for now, and may become the mixer.
  bool starting() const { return starter_ != nullptr; }
  // Starts the background start that launchLater held back (once; nothing otherwise).
  void Launch();
  // Main thread, once a frame: takes the mixer over once the background start has finished.
  void Poll();
  // Waits for a background start to finish, launching it first if it was held back, and takes
  // its result over (tests, and teardown).
  void FinishStarting();
  // Tells devices apart across a close and a reopen.
  uint32_t serial() const { return serial_; }

  // Everything holds still while the application is in the background.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }
  // Holds the music stream where it is, whatever its source and the background pause say:
  // a full-screen video over the game (which brings its own sound) silences the tune until
  // it closes. Sound effects are left alone.
  void SetMusicHeld(bool held);
  bool musicHeld() const { return musicHeld_; }

  int voiceCount() const { return static_cast<int>(voices_.size()); }
  int busyVoiceCount() const;
  // Busy sounds the mixer itself is playing, the music included (0 while silent or starting).
  int audibleCount() const;
  // One-shots cut to make room once every voice was busy at the cap.
  uint64_t cutOneShots() const { return cutOneShots_; }
  // Plays refused because every voice held a sound that may not be cut.
  uint64_t droppedPlays() const { return droppedPlays_; }
  // The volume (0..1) the music stream plays at, or 0 when none plays.
  float musicVolume() const;

  // ---- for AudioSource ----
  // A sound started on this device. The same voice slot is reused once the sound ends, so a
  // handle names one play, never a slot.
  struct Voice {
    static constexpr int kMusic = -1;
    uint32_t device = 0;
    int channel = kMusic;
    uint64_t id = 0;
    bool valid() const { return id != 0; }
  };
  // Starts `clip` (music on the one stream, sounds on a free voice). `owner` groups the plays
  // of one source; a one-shot may be cut for a newer sound, a source's own play never.
  // Volume = `volume` × `scale`, each clamped to 0..1. Invalid when it could not start.
  Voice Play(const AudioClip& clip, const void* owner, float volume, float scale, bool loop, bool oneShot);
  bool IsBusy(const Voice& v) const;
  void Stop(const Voice& v);
  // Every sound of one owner at once, music included.
  void StopAll(const void* owner);
  void SetPausedAll(const void* owner, bool paused);
  void SetVolumeAll(const void* owner, float volume);

 private:
  friend class AudioClip;
  // Null until the mixer is open (and on the silent backend).
  const mixer::Functions* mixerFunctions() const { return mix_; }
  struct SilentTag {};
  AudioDevice(SilentTag, const char* why);

  struct Slot {
    uint64_t id = 0;  // 0: free
    const void* owner = nullptr;
    bool oneShot = false;
    bool loop = false;
    bool paused = false;   // paused by its source
    bool audible = false;  // really in the mixer (else tracked by the clock only)
    float volume = 1.0f;
    float scale = 1.0f;
    double duration = 0.0;
    double played = 0.0;     // seconds played before resumedAt
    double resumedAt = 0.0;  // clock when it last started running
    // What sounds, while the mixer is still starting: it is handed over from its beginning.
    const AudioClip* clip = nullptr;
  };
  struct Starter;

  void OpenMixer(const std::string& mixerFile);
  void TakeOverMixer(const mixer::Functions* mix, int voices, const char* driver);
  static void TellSilent(const std::string& failure, bool noMixer);
  void StartInMixer(Slot& s, int channel);
  bool IsBusy(const Slot& s, int channel) const;
  bool Running(const Slot& s) const;
  double Elapsed(const Slot& s) const;
  void Checkpoint(Slot& s) const;
  Slot* Find(const Voice& v);
  const Slot* Find(const Voice& v) const;
  Slot& SlotAt(int channel) {
    return channel == Voice::kMusic ? music_ : voices_[static_cast<std::size_t>(channel)];
  }
  int AcquireVoice();
  bool GrowVoices();
  void StopSlot(Slot& s, int channel);
  void ApplyPaused(Slot& s, int channel);
  void ApplyVolume(const Slot& s, int channel);
  template <class Fn>
  void ForEachBusy(Fn&& fn);

  void Track(AudioClip* clip);
  void Untrack(AudioClip* clip);

  Backend backend_ = Backend::Silent;
  uint32_t serial_ = 0;
  bool registered_ = false;  // this is the open device
  bool sdlAudioUp_ = false;
  bool mixerOpen_ = false;
  const mixer::Functions* mix_ = nullptr;  // the library's functions, once the mixer is ours
  bool paused_ = false;
  bool musicHeld_ = false;
  uint64_t nextId_ = 1;
  uint64_t cutOneShots_ = 0;
  uint64_t droppedPlays_ = 0;
  std::vector<Slot> voices_;
  Slot music_;
  std::vector<AudioClip*> clips_;     // clips holding mixer data, or their bytes while starting
  std::shared_ptr<Starter> starter_;  // while a background start runs or waits to be taken over
};

}  // namespace engine
