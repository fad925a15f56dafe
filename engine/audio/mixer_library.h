#pragma once
// The SDL2_mixer functions the audio device and its clips call. On the desktop the library is
// loaded when the sound hardware starts, on the audio device's worker, not linked into the
// executable: it and the two dozen libraries it brings (synthesisers, trackers, codecs) then
// cost the way to the first frame nothing. The browser build links it in. Private to
// engine/audio.
#include <string>

#include <SDL_mixer.h>

namespace engine::mixer {

struct Functions {
  decltype(&::Mix_OpenAudio) OpenAudio;
  decltype(&::Mix_CloseAudio) CloseAudio;
  decltype(&::Mix_Quit) Quit;
  decltype(&::Mix_AllocateChannels) AllocateChannels;
  decltype(&::Mix_LoadWAV_RW) LoadWAV_RW;
  decltype(&::Mix_LoadMUS_RW) LoadMUS_RW;
  decltype(&::Mix_FreeChunk) FreeChunk;
  decltype(&::Mix_FreeMusic) FreeMusic;
  decltype(&::Mix_PlayChannel) PlayChannel;
  decltype(&::Mix_PlayMusic) PlayMusic;
  decltype(&::Mix_HaltChannel) HaltChannel;
  decltype(&::Mix_HaltMusic) HaltMusic;
  decltype(&::Mix_Playing) Playing;
  decltype(&::Mix_PlayingMusic) PlayingMusic;
  decltype(&::Mix_Pause) Pause;
  decltype(&::Mix_Resume) Resume;
  decltype(&::Mix_PauseMusic) PauseMusic;
  decltype(&::Mix_ResumeMusic) ResumeMusic;
  decltype(&::Mix_Volume) Volume;
  decltype(&::Mix_VolumeMusic) VolumeMusic;
};

// The platform's name for the library, as the system's loader finds it.
const char* DefaultFile();

// Loads the library (DefaultFile() when `file` is empty) and looks its functions up, once per
// process and file; any thread may call it. Null, with `error` saying why, when the library
// or one of its functions cannot be found. The library stays loaded for the process's life.
const Functions* Load(const std::string& file, std::string& error);

}  // namespace engine::mixer
