#pragma once
// AudioSource: a component that plays clips — its own clip (Play/Stop/Pause, optionally
// looping) and any number of overlapping one-shots (PlayOneShot). A source whose clip is a
// music clip plays it on the device's one music stream. Disabling or destroying the source
// stops everything it plays. The settings (clip, loop, volume) are copied by Instantiate;
// what is playing is not.
#include <memory>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/core/component.h"

namespace engine {

class AudioClip;

class AudioSource : public Behaviour<AudioSource> {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // A different clip stops the one playing.
  void SetClip(std::shared_ptr<AudioClip> clip);
  // Applies from the next Play.
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  // 0..1 (clamped); applies at once to every sound of this source, one-shots included.
  float volume() const { return volume_; }
  void SetVolume(float volume);
  // The clip is music: it streams on the device's single music channel.
  bool isMusic() const;

  // From the beginning (a playing or paused clip restarts). Without a clip: nothing.
  void Play();
  // Cuts the clip and every one-shot of this source.
  void Stop();
  // Holds the position of everything this source plays; UnPause goes on from there.
  void Pause();
  void UnPause();
  // The clip is sounding (not paused, not finished).
  bool isPlaying() const;
  bool isPaused() const;

  // Plays `clip` once on a voice of its own, overlapping everything else, at volume() ×
  // volumeScale. False only when it could not start at all (logged).
  bool PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);

  void OnDisable() override;

 private:
  enum class State : uint8_t { Stopped, Playing, Paused };

  std::shared_ptr<AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 1.0f;

  State state_ = State::Stopped;
  AudioDevice::Voice voice_;
  uint32_t deviceSerial_ = 0;  // the device our sounds are on
  // One-shots hold their clips while they sound, so a caller may let go of its clip at once.
  struct OneShot {
    AudioDevice::Voice voice;
    std::shared_ptr<AudioClip> clip;
  };
  std::vector<OneShot> oneShots_;

  // Our sounds live on the device that is open now; false (and forgotten) if it has changed.
  bool OnCurrentDevice() const;
  void ForgetStaleDevice();
};

}  // namespace engine
