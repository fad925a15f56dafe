#pragma once
// AudioClip: one sound asset — a short effect decoded whole into memory, or a piece of music
// decoded as it plays (the one streamed, looping background tune). Loaded from a WAV or Ogg
// Vorbis file read through SDL_RWops, or from samples made in code. Shared by the sources that play it
// (std::shared_ptr); its mixer data is released when the last owner lets go or when the audio
// device closes, whichever comes first. Its length is known on every backend.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/wav_format.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

class AudioDevice;
namespace mixer {
struct Functions;
}

class AudioClip {
 public:
  enum class Kind : uint8_t {
    Sound,  // decoded at load, any number may overlap
    Music,  // streamed, one at a time
  };

  // Reads a WAV or Ogg Vorbis file (told apart by its first bytes) through SDL_RWops (a path beside the
  // executable on a phone reaches the packaged assets the same way). nullptr, with a logged error naming the
  // file, on failure.
  static std::shared_ptr<AudioClip> Load(const std::string& path, Kind kind = Kind::Sound);
  // Starts reading the files on a worker, one after another, so that the next Load of each path
  // finds its bytes read (waiting for them if need be) instead of reading them on the way to
  // the first frame. What went wrong is said by that Load, as if it had read the file itself.
  // A path already being read ahead is left to that read, and bytes no Load asks for stay held:
  // read ahead only what the coming scene loads. Nothing happens in the browser build, which
  // has no threads.
  static void ReadAhead(std::span<const std::string> paths);
  // A whole WAV file already in memory; `name` is what messages call it.
  static std::shared_ptr<AudioClip> FromWav(std::vector<uint8_t> file, std::string name,
                                            Kind kind = Kind::Sound);
  // A whole Ogg Vorbis file already in memory (the mixer decodes it).
  static std::shared_ptr<AudioClip> FromOgg(std::vector<uint8_t> file, std::string name,
                                            Kind kind = Kind::Music);
  // Interleaved 16-bit samples made in code.
  static std::shared_ptr<AudioClip> FromPcm16(std::span<const int16_t> interleaved, int channels,
                                              int sampleRate, std::string name, Kind kind = Kind::Sound);

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  Kind kind() const { return kind_; }
  double durationSeconds() const { return format_.durationSeconds(); }
  const WavFormat& format() const { return format_; }
  // Whether the mixer holds this clip's data (false on the silent backend).
  bool isAudible() const { return chunk_ != nullptr || music_ != nullptr; }

 private:
  friend class AudioDevice;
  AudioClip(std::string name, Kind kind, WavFormat format);

  // Hands the data to the open mixer, or keeps it for the mixer a device is still starting;
  // on a silent device the clip is only its format.
  static void Attach(const std::shared_ptr<AudioClip>& clip, std::vector<uint8_t> file);
  // Hands the data to the open mixer; false (logged) when the mixer refuses it.
  bool LoadIntoMixer(AudioDevice& device, std::vector<uint8_t> file);
  // The starting device is up: what was kept goes into the mixer.
  void LoadPending(AudioDevice& device);
  // Called by the device before it closes, and by the destructor.
  void ReleaseMixerData();
  Mix_Chunk* chunk() const { return chunk_; }
  _Mix_Music* music() const { return music_; }

  std::string name_;
  Kind kind_;
  WavFormat format_;
  Mix_Chunk* chunk_ = nullptr;
  _Mix_Music* music_ = nullptr;
  // Music is decoded while it plays, from this copy of the file.
  std::vector<uint8_t> streamBytes_;
  // The file, kept while the device's mixer is still starting.
  std::vector<uint8_t> pendingBytes_;
  AudioDevice* device_ = nullptr;          // the device holding our mixer data, while it does
  const mixer::Functions* mix_ = nullptr;  // the library that made chunk_ or music_
};

}  // namespace engine
