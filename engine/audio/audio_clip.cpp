#include "engine/audio/audio_clip.h"

#include <future>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>
#include <fmt/format.h>

#include "engine/audio/audio_device.h"
#include "engine/audio/mixer_library.h"
#include "engine/audio/ogg_format.h"
#include "engine/core/log.h"

namespace engine {

AudioClip::AudioClip(std::string name, Kind kind, WavFormat format)
    : name_(std::move(name)), kind_(kind), format_(format) {}

AudioClip::~AudioClip() { ReleaseMixerData(); }

namespace {

// A file's bytes, or what stopped them being read. Made on any thread: the messages wait here
// to be logged by the thread that loads the clip.
struct FileRead {
  std::vector<uint8_t> bytes;
  std::string error;    // the file is unusable
  std::string warning;  // the bytes are whole, but closing the file complained
};

FileRead ReadFile(const std::string& path) {
  FileRead r;
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    r.error = fmt::format("audio: cannot open '{}' (SDL_RWFromFile: {})", path, SDL_GetError());
    return r;
  }
  const Sint64 size = SDL_RWsize(rw);
  if (size < 0) {
    r.error = fmt::format("audio: cannot size '{}' (SDL_RWsize: {})", path, SDL_GetError());
    SDL_RWclose(rw);
    return r;
  }
  r.bytes.resize(static_cast<std::size_t>(size));
  const std::size_t got = r.bytes.empty() ? 0 : SDL_RWread(rw, r.bytes.data(), 1, r.bytes.size());
  if (SDL_RWclose(rw) != 0) r.warning = fmt::format("audio: SDL_RWclose('{}'): {}", path, SDL_GetError());
  if (got != r.bytes.size()) {
    r.error = fmt::format("audio: read {} of {} bytes of '{}' (SDL_RWread: {})", got, r.bytes.size(), path,
                          SDL_GetError());
    r.bytes.clear();
  }
  return r;
}

// Files being read ahead, by path (Load takes each one once), and the workers reading them. The
// workers go first when the process ends: one still reading is waited for before the entries
// it fills go.
struct ReadsAhead {
  std::mutex mutex;
  std::map<std::string, std::future<FileRead>, std::less<>> files;
  std::vector<std::future<void>> workers;
};

ReadsAhead& Ahead() {
  static ReadsAhead ahead;
  return ahead;
}

}  // namespace

void AudioClip::ReadAhead(std::span<const std::string> paths) {
#ifndef __EMSCRIPTEN__
  std::vector<std::pair<std::string, std::promise<FileRead>>> jobs;
  ReadsAhead& ahead = Ahead();
  std::lock_guard lock(ahead.mutex);
  for (const std::string& path : paths) {
    if (ahead.files.contains(path)) continue;
    std::promise<FileRead> read;
    ahead.files.emplace(path, read.get_future());
    jobs.emplace_back(path, std::move(read));
  }
  if (jobs.empty()) return;
  // One worker for them all, in turn: the files are small, and a thread apiece would cost
  // more to start than the reading does.
  ahead.workers.push_back(std::async(std::launch::async, [jobs = std::move(jobs)]() mutable {
    for (auto& [path, read] : jobs) read.set_value(ReadFile(path));
  }));
#else
  (void)paths;
#endif
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, Kind kind) {
  std::future<FileRead> readAhead;
  {
    ReadsAhead& ahead = Ahead();
    std::lock_guard lock(ahead.mutex);
    if (auto it = ahead.files.find(path); it != ahead.files.end()) {
      readAhead = std::move(it->second);
      ahead.files.erase(it);
    }
  }
  FileRead read = readAhead.valid() ? readAhead.get() : ReadFile(path);
  if (!read.warning.empty()) log::Warn("{}", read.warning);
  if (!read.error.empty()) {
    log::Error("{}", read.error);
    return nullptr;
  }
  if (LooksLikeOgg(read.bytes)) return FromOgg(std::move(read.bytes), path, kind);
  return FromWav(std::move(read.bytes), path, kind);
}

std::shared_ptr<AudioClip> AudioClip::FromOgg(std::vector<uint8_t> file, std::string name, Kind kind) {
  WavFormat format;
  std::string error;
  if (!ParseOggVorbis(file, format, error)) {
    log::Error("audio: '{}' is not a usable Ogg Vorbis file: {}", name, error);
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), kind, format));
  Attach(clip, std::move(file));
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::vector<uint8_t> file, std::string name, Kind kind) {
  WavFormat format;
  std::string error;
  if (!WavFormat::Parse(file, format, error)) {
    log::Error("audio: '{}' is not a usable WAV file: {}", name, error);
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), kind, format));
  Attach(clip, std::move(file));
  return clip;
}

void AudioClip::Attach(const std::shared_ptr<AudioClip>& clip, std::vector<uint8_t> file) {
  AudioDevice& device = AudioDevice::Get();
  if (!device.isSilent()) {
    clip->LoadIntoMixer(device, std::move(file));
  } else if (device.starting()) {
    clip->pendingBytes_ = std::move(file);
    clip->device_ = &device;
    device.Track(clip.get());
  }
  // Otherwise the clip is only its format: enough for lengths and bookkeeping.
}

void AudioClip::LoadPending(AudioDevice& device) {
  if (pendingBytes_.empty() || device_ != &device) return;
  std::vector<uint8_t> file = std::move(pendingBytes_);
  pendingBytes_ = {};
  // Still on the device's list: it releases whatever the mixer took when it closes.
  LoadIntoMixer(device, std::move(file));
}

std::shared_ptr<AudioClip> AudioClip::FromPcm16(std::span<const int16_t> interleaved, int channels,
                                                int sampleRate, std::string name, Kind kind) {
  constexpr int kMaxChannels = 8;
  if (channels < 1 || channels > kMaxChannels || sampleRate <= 0 ||
      interleaved.size() % static_cast<std::size_t>(channels) != 0) {
    log::Error(
        "audio: clip '{}' needs 1 to {} channels, a positive rate and whole frames (got {} channels, {} Hz, "
        "{} samples)",
        name, kMaxChannels, channels, sampleRate, interleaved.size());
    return nullptr;
  }
  return FromWav(WavFormat::EncodePcm16(interleaved, channels, sampleRate), std::move(name), kind);
}

bool AudioClip::LoadIntoMixer(AudioDevice& device, std::vector<uint8_t> file) {
  if (file.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    log::Error("audio: '{}' is too large for the mixer ({} bytes)", name_, file.size());
    return false;
  }
  mix_ = device.mixerFunctions();
  if (!mix_) return false;  // only an open mixer is handed clips
  if (kind_ == Kind::Music) streamBytes_ = std::move(file);
  const std::vector<uint8_t>& bytes = kind_ == Kind::Music ? streamBytes_ : file;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    log::Error("audio: SDL_RWFromConstMem for '{}' failed: {}", name_, SDL_GetError());
    streamBytes_.clear();
    return false;
  }
  // Both loaders take the RWops and close it, on failure too. Music keeps reading from it
  // while it plays, hence streamBytes_ lives as long as music_.
  if (kind_ == Kind::Music) {
    music_ = mix_->LoadMUS_RW(rw, 1);
    if (!music_) {
      log::Error("audio: Mix_LoadMUS_RW('{}') failed: {}", name_, Mix_GetError());
      streamBytes_.clear();
      return false;
    }
  } else {
    chunk_ = mix_->LoadWAV_RW(rw, 1);
    if (!chunk_) {
      log::Error("audio: Mix_LoadWAV_RW('{}') failed: {}", name_, Mix_GetError());
      return false;
    }
  }
  if (device_ != &device) {
    device_ = &device;
    device.Track(this);
  }
  return true;
}

void AudioClip::ReleaseMixerData() {
  if (chunk_) mix_->FreeChunk(chunk_);
  if (music_) mix_->FreeMusic(music_);
  chunk_ = nullptr;
  music_ = nullptr;
  // Swapped out: assigning `{}` would keep their capacity, the file's bytes.
  std::vector<uint8_t>().swap(streamBytes_);
  std::vector<uint8_t>().swap(pendingBytes_);
  if (device_) device_->Untrack(this);
  device_ = nullptr;
}

}  // namespace engine
