// vorlintz_soundgen: renders the game's sounds into a folder as WAV files, and the music as
// Ogg Vorbis. The build runs it
// with the assets' sounds/ folder; `--report` also prints each clip's length and levels.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "tools/soundgen/clips.h"
#include "tools/soundgen/ogg_writer.h"
#include "tools/soundgen/synth.h"
#include "tools/soundgen/wav_writer.h"

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitWriteFailed = 1;

int Usage() {
  fmt::print(stderr, "usage: vorlintz_soundgen <output folder> [--report]\n");
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path folder;
  bool report = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--report") {
      // The flag may stand before or after the folder.
      report = true;
    } else if (folder.empty() && !arg.starts_with("-")) {
      // A second folder or an unknown option falls through to the usage text.
      folder = arg;
    } else {
      return Usage();
    }
  }
  if (folder.empty()) return Usage();

  std::error_code ec;
  // A folder that already exists is no error, so repeated runs overwrite in place.
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    fmt::print(stderr, "vorlintz_soundgen: cannot create {}: {}\n", folder.string(), ec.message());
    return kExitWriteFailed;
  }

  const auto started = std::chrono::steady_clock::now();
  for (const soundgen::ClipRecipe& clip : soundgen::AllClips()) {
    const soundgen::Buffer buffer = clip.render();
    std::string error;
    // The file name's extension alone picks the encoder.
    const bool ogg = clip.fileName.ends_with(".ogg");
    const std::vector<uint8_t> bytes =
        ogg ? soundgen::EncodeOggVorbis(buffer, soundgen::kMusicQuality, error) : soundgen::EncodeWav(buffer);
    // Empty bytes mean encoding failed; the short circuit then skips the write, so the message
    // printed is the encoder's. The first failure ends the run, and clips written earlier stay in
    // the folder.
    if (bytes.empty() || !soundgen::WriteFile(folder / clip.fileName, bytes, error)) {
      fmt::print(stderr, "vorlintz_soundgen: {}\n", error);
      return kExitWriteFailed;
    }
    // Levels are measured on the rendered buffer, before 16-bit rounding or Vorbis compression, so
    // a decoded file can differ slightly.
    if (report) {
      fmt::print("{:<15} {:>2} ch {:7.3f} s  peak {:6.2f} dBFS  loudness {:6.1f} LUFS\n", clip.fileName,
                 buffer.channelCount(), buffer.seconds(), soundgen::GainToDb(soundgen::Peak(buffer)),
                 soundgen::LoudnessLufs(buffer));
    }
  }
  if (report) {
    // Covers encoding, writing and the loudness measurements as well as rendering.
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    fmt::print("rendered {} clips in {:.2f} s\n", soundgen::AllClips().size(), took.count());
  }
  return 0;
}
