/*
 * Turns a component's play requests into calls on whichever device AudioDevice::Get() returns,
 * passing itself as owner so that one call can stop, pause or set the volume of everything it
 * plays. The handles it keeps, one for its clip and a list for one-shots, mean something only
 * while the remembered serial equals the current device's. Starting a sound first adopts the
 * current device; the other calls leave a device with a different serial alone. The stored state
 * is only what was last asked for, so whether a sound goes on is always asked of the device.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/core/node.h"

namespace engine {
namespace {

std::string NodeName(const Component& c) { return c.node() ? c.node()->name() : std::string("?"); }

}  // namespace

// The playing state, handles and device serial keep their defaults, so a copy starts silent and
// its destructor, seeing serial 0, asks nothing of the device.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour<AudioSource>(other), clip_(other.clip_), loop_(other.loop_), volume_(other.volume_) {}

AudioSource::~AudioSource() {
  // Never played: do not bring up the fallback device just to stop nothing.
  if (deviceSerial_ != 0 && OnCurrentDevice()) AudioDevice::Get().StopAll(this);
}

bool AudioSource::OnCurrentDevice() const { return deviceSerial_ == AudioDevice::Get().serial(); }

void AudioSource::ForgetStaleDevice() {
  if (OnCurrentDevice()) return;
  // The device that held our sounds has closed, and with it every sound.
  voice_ = {};
  state_ = State::Stopped;
  oneShots_.clear();
  deviceSerial_ = AudioDevice::Get().serial();
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  // Must come before clip_ is replaced, since that assignment may drop the last reference to the
  // clip still sounding. One-shots play on.
  if (OnCurrentDevice()) AudioDevice::Get().Stop(voice_);
  voice_ = {};
  state_ = State::Stopped;
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (OnCurrentDevice()) AudioDevice::Get().SetVolumeAll(this, volume_);
}

bool AudioSource::isMusic() const { return clip_ && clip_->kind() == AudioClip::Kind::Music; }

void AudioSource::Play() {
  if (!clip_) {
    log::Debug("AudioSource on '{}': Play without a clip does nothing", NodeName(*this));
    return;
  }
  if (!isActiveAndEnabled()) {
    log::Warn("AudioSource on '{}': cannot play while disabled or inactive", NodeName(*this));
    return;
  }
  ForgetStaleDevice();
  AudioDevice& device = AudioDevice::Get();
  // Stops the clip's own voice only, so a second Play restarts the clip instead of layering it,
  // while one-shots continue.
  device.Stop(voice_);
  voice_ = device.Play(*clip_, this, volume_, 1.0f, loop_, /*oneShot=*/false);
  state_ = voice_.valid() ? State::Playing : State::Stopped;
}

void AudioSource::Stop() {
  if (OnCurrentDevice()) AudioDevice::Get().StopAll(this);
  voice_ = {};
  state_ = State::Stopped;
  oneShots_.clear();
}

void AudioSource::Pause() {
  if (!OnCurrentDevice()) return;
  AudioDevice& device = AudioDevice::Get();
  // A clip that has already run out is not marked paused; the one-shots are held in either case.
  if (state_ == State::Playing && device.IsBusy(voice_)) state_ = State::Paused;
  device.SetPausedAll(this, true);
}

void AudioSource::UnPause() {
  if (!OnCurrentDevice()) return;
  if (state_ == State::Paused) state_ = State::Playing;
  AudioDevice::Get().SetPausedAll(this, false);
}

bool AudioSource::isPlaying() const {
  return state_ == State::Playing && OnCurrentDevice() && AudioDevice::Get().IsBusy(voice_);
}

bool AudioSource::isPaused() const {
  return state_ == State::Paused && OnCurrentDevice() && AudioDevice::Get().IsBusy(voice_);
}

bool AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (!clip) {
    log::Warn("AudioSource on '{}': PlayOneShot without a clip", NodeName(*this));
    return false;
  }
  if (clip->kind() == AudioClip::Kind::Music) {
    log::Warn("AudioSource on '{}': '{}' is a music clip and streams alone; set it as the clip and Play it",
              NodeName(*this), clip->name());
    return false;
  }
  if (!isActiveAndEnabled()) {
    log::Warn("AudioSource on '{}': cannot play '{}' while disabled or inactive", NodeName(*this),
              clip->name());
    return false;
  }
  ForgetStaleDevice();
  AudioDevice& device = AudioDevice::Get();
  // Finished one-shots are swept out here, not when they end, so their clips can stay referenced
  // until the next PlayOneShot, Stop or change of device.
  std::erase_if(oneShots_, [&](const OneShot& o) { return !device.IsBusy(o.voice); });
  const AudioDevice::Voice voice =
      device.Play(*clip, this, volume_, volumeScale, /*loop=*/false, /*oneShot=*/true);
  if (!voice.valid()) return false;
  oneShots_.push_back({voice, clip});
  return true;
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
