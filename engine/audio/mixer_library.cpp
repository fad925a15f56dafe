/*
 * Supplies the table of SDL2_mixer functions, filled from linked symbols under Emscripten and
 * looked up by name in a shared library elsewhere. In the second case Load settles the file name,
 * then, under one lock, consults a map of earlier results and opens the library only for a name
 * not tried before. Callers receive a pointer into that map and must not free it.
 */
#include "engine/audio/mixer_library.h"

#include <map>
#include <mutex>

#include <SDL.h>

namespace engine::mixer {

const char* DefaultFile() {
#if defined(_WIN32)
  return "SDL2_mixer.dll";
#elif defined(__APPLE__)
  return "libSDL2_mixer-2.0.0.dylib";
#elif defined(__ANDROID__)
  return "libSDL2_mixer.so";
#else
  return "libSDL2_mixer-2.0.so.0";
#endif
}

#ifdef __EMSCRIPTEN__

const Functions* Load(const std::string&, std::string&) {
  // Filled by position, so the order must follow the fields of Functions. The compiler would not
  // notice a swap of two entries with the same signature, such as Mix_Pause and Mix_Resume.
  static const Functions linked{&Mix_OpenAudio,   &Mix_CloseAudio,   &Mix_Quit,        &Mix_AllocateChannels,
                                &Mix_LoadWAV_RW,  &Mix_LoadMUS_RW,   &Mix_FreeChunk,   &Mix_FreeMusic,
                                &Mix_PlayChannel, &Mix_PlayMusic,    &Mix_HaltChannel, &Mix_HaltMusic,
                                &Mix_Playing,     &Mix_PlayingMusic, &Mix_Pause,       &Mix_Resume,
                                &Mix_PauseMusic,  &Mix_ResumeMusic,  &Mix_Volume,      &Mix_VolumeMusic};
  return &linked;
}

#else

namespace {

template <class Fn>
bool Find(void* library, const char* name, Fn& into, std::string& error) {
  // The type comes from the field passed in, and nothing checks it against the symbol, so name and
  // field must be paired correctly by the caller.
  into = reinterpret_cast<Fn>(SDL_LoadFunction(library, name));
  // The first failure is kept: later ones find the text already set and leave it.
  if (!into && error.empty()) error = std::string(name) + " is missing: " + SDL_GetError();
  return into != nullptr;
}

struct Loaded {
  Functions functions{};
  bool ok = false;
  std::string error;
};

Loaded LoadNow(const std::string& file) {
  Loaded l;
  void* library = SDL_LoadObject(file.c_str());
  if (!library) {
    l.error = SDL_GetError();
    return l;
  }
  Functions& f = l.functions;
  std::string& e = l.error;
  bool ok = Find(library, "Mix_OpenAudio", f.OpenAudio, e);
  ok &= Find(library, "Mix_CloseAudio", f.CloseAudio, e);
  ok &= Find(library, "Mix_Quit", f.Quit, e);
  ok &= Find(library, "Mix_AllocateChannels", f.AllocateChannels, e);
  ok &= Find(library, "Mix_LoadWAV_RW", f.LoadWAV_RW, e);
  ok &= Find(library, "Mix_LoadMUS_RW", f.LoadMUS_RW, e);
  ok &= Find(library, "Mix_FreeChunk", f.FreeChunk, e);
  ok &= Find(library, "Mix_FreeMusic", f.FreeMusic, e);
  ok &= Find(library, "Mix_PlayChannel", f.PlayChannel, e);
  ok &= Find(library, "Mix_PlayMusic", f.PlayMusic, e);
  ok &= Find(library, "Mix_HaltChannel", f.HaltChannel, e);
  ok &= Find(library, "Mix_HaltMusic", f.HaltMusic, e);
  ok &= Find(library, "Mix_Playing", f.Playing, e);
  ok &= Find(library, "Mix_PlayingMusic", f.PlayingMusic, e);
  ok &= Find(library, "Mix_Pause", f.Pause, e);
  ok &= Find(library, "Mix_Resume", f.Resume, e);
  ok &= Find(library, "Mix_PauseMusic", f.PauseMusic, e);
  ok &= Find(library, "Mix_ResumeMusic", f.ResumeMusic, e);
  ok &= Find(library, "Mix_Volume", f.Volume, e);
  ok &= Find(library, "Mix_VolumeMusic", f.VolumeMusic, e);
  // A library without every function is not one this game can use. It stays loaded either
  // way: nothing is gained by unloading it at this point.
  l.ok = ok;
  return l;
}

}  // namespace

const Functions* Load(const std::string& file, std::string& error) {
  static std::mutex mutex;
  // Never destroyed: a detached audio worker may still be using it while the process exits.
  static auto* loaded = new std::map<std::string, Loaded>;
  const std::string name = file.empty() ? std::string(DefaultFile()) : file;
  // Held through the loading too, so a second thread asking for the same file waits and then
  // shares the first one's result.
  std::lock_guard lock(mutex);
  auto it = loaded->find(name);
  // Failures are stored as well: asking again for the same name returns the same error without
  // another attempt.
  if (it == loaded->end()) it = loaded->emplace(name, LoadNow(name)).first;
  if (!it->second.ok) {
    error = it->second.error;
    return nullptr;
  }
  // Map entries do not move when others are added, so this address stays valid.
  return &it->second.functions;
}

#endif

}  // namespace engine::mixer
