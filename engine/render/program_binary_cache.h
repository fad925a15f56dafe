#pragma once
// ProgramBinaryCache: linked GL programs kept on the device between runs, one file each. A
// returning player's start hands the driver what it linked last time instead of compiling:
// compiling is the slowest step between the window and the first frame (the driver builds its
// GLSL compiler's tables on the first compile), and the compiler's memory is never taken.
//
// A file holds one binary as the driver gave it, with a header naming the program's key and a
// checksum of the bytes, so a file cut short or changed on disk is refused here rather than
// handed to the driver. A key covers the driver (vendor, renderer, version) and every source
// text, so a new driver or changed shader simply misses. Files are replaced whole (written
// beside, then renamed), so a run that dies mid-write leaves the old file or none.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

class ProgramBinaryCache {
 public:
  struct Binary {
    uint32_t format = 0;  // the driver's binary format (glProgramBinary's binaryFormat)
    std::vector<uint8_t> bytes;
  };

  // An empty folder keeps nothing: every Load misses and every Store is a no-op.
  explicit ProgramBinaryCache(std::filesystem::path folder = {});

  bool enabled() const { return !folder_.empty(); }
  const std::filesystem::path& folder() const { return folder_; }

  // The key of one program: `driver` and each part (sources, defines) in order.
  static uint64_t KeyOf(std::string_view driver, std::initializer_list<std::string_view> parts);

  // The binary stored under `key`, or nothing: missing, unreadable, cut short, or not what its
  // header says.
  std::optional<Binary> Load(uint64_t key) const;
  // Writes the binary under `key`, creating the folder; false (and nothing changed) on failure.
  bool Store(uint64_t key, const Binary& binary) const;
  // Drops the file under `key` (the driver refused what it held).
  void Forget(uint64_t key) const;

  std::filesystem::path FileOf(uint64_t key) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace engine
