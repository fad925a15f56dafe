/*
 * Keeps compiled program binaries in one file each and gives them back only when the header and
 * the bytes still agree. KeyOf hashes the driver text and the source parts into the number that
 * names the file; Store writes header and bytes under that name, and Load checks them against the
 * same Header layout. A failure costs a debug line at most and reads as a miss or a false, so a
 * caller can always fall back to compiling.
 */
#include "engine/render/program_binary_cache.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine {
namespace {

// The file's first bytes, in the machine's own byte order: the cache never leaves the device.
struct Header {
  char magic[4] = {'V', 'Z', 'P', 'B'};
  uint32_t version = 1;
  uint64_t key = 0;
  uint32_t format = 0;
  uint32_t length = 0;
  uint64_t checksum = 0;
};
// 4 + 4 + 8 + 4 + 4 + 8 = 32 leaves no padding, so the struct can be written and read as raw
// bytes.
static_assert(sizeof(Header) == 32, "the header is packed");

// No program of the engine's comes near this; a larger length is a damaged header.
constexpr uint32_t kMaxBinaryBytes = 16u << 20;

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// Takes the running hash in `h`, so KeyOf can chain several texts into one value; a fresh hash
// starts from kFnvOffset.
uint64_t Fnv1a(uint64_t h, const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * kFnvPrime;
  return h;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

ProgramBinaryCache::ProgramBinaryCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

uint64_t ProgramBinaryCache::KeyOf(std::string_view driver, std::initializer_list<std::string_view> parts) {
  uint64_t h = Fnv1a(kFnvOffset, driver.data(), driver.size());
  for (std::string_view part : parts) {
    // The length first, so no two different splits of the same text share a key.
    const uint64_t size = part.size();
    h = Fnv1a(h, &size, sizeof size);
    h = Fnv1a(h, part.data(), part.size());
  }
  return h;
}

std::filesystem::path ProgramBinaryCache::FileOf(uint64_t key) const {
  // Sixteen digits with leading zeros give names of one length: key 255 becomes
  // 00000000000000ff.bin.
  return folder_ / fmt::format("{:016x}.bin", key);
}

std::optional<ProgramBinaryCache::Binary> ProgramBinaryCache::Load(uint64_t key) const {
  if (!enabled()) return std::nullopt;
  const std::filesystem::path path = FileOf(key);
  File f(std::fopen(path.string().c_str(), "rb"));
  if (!f) return std::nullopt;
  Header h;
  const Header expected;
  // The length is checked before anything is allocated from it, so a damaged header cannot ask for
  // gigabytes.
  if (std::fread(&h, sizeof h, 1, f.get()) != 1 ||
      std::memcmp(h.magic, expected.magic, sizeof h.magic) != 0 || h.version != expected.version ||
      h.key != key || h.length == 0 || h.length > kMaxBinaryBytes) {
    log::Debug("program cache: {} has no usable header", path.string());
    return std::nullopt;
  }
  Binary b;
  b.format = h.format;
  b.bytes.resize(h.length);
  if (std::fread(b.bytes.data(), 1, b.bytes.size(), f.get()) != b.bytes.size() ||
      Fnv1a(kFnvOffset, b.bytes.data(), b.bytes.size()) != h.checksum) {
    log::Debug("program cache: {} is cut short or damaged", path.string());
    return std::nullopt;
  }
  return b;
}

bool ProgramBinaryCache::Store(uint64_t key, const Binary& binary) const {
  if (!enabled() || binary.bytes.empty() || binary.bytes.size() > kMaxBinaryBytes) return false;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) {
    log::Debug("program cache: cannot make {}: {}", folder_.string(), ec.message());
    return false;
  }
  const std::filesystem::path path = FileOf(key);
  // Another copy of the game may be writing the same program: each writes a file of its own.
  std::filesystem::path part = path;
  // The part file sits in the same folder as the final one, which keeps the rename within one file
  // system.
  part += fmt::format(".{:08x}.part", std::random_device{}());
  Header h;
  h.key = key;
  h.format = binary.format;
  h.length = static_cast<uint32_t>(binary.bytes.size());
  h.checksum = Fnv1a(kFnvOffset, binary.bytes.data(), binary.bytes.size());
  bool written = false;
  {
    File f(std::fopen(part.string().c_str(), "wb"));
    written = f && std::fwrite(&h, sizeof h, 1, f.get()) == 1 &&
              std::fwrite(binary.bytes.data(), 1, binary.bytes.size(), f.get()) == binary.bytes.size();
    // Buffered bytes may only fail to reach the disk at the close, so its result counts too.
    // release() hands the pointer over, or FileCloser would close it a second time.
    if (f && std::fclose(f.release()) != 0) written = false;
  }
  if (written) std::filesystem::rename(part, path, ec);
  // `ec` is still clear when the writing itself failed, so both are tested before the part file is
  // removed.
  if (!written || ec) {
    log::Debug("program cache: cannot write {}", path.string());
    std::filesystem::remove(part, ec);
    return false;
  }
  return true;
}

void ProgramBinaryCache::Forget(uint64_t key) const {
  if (!enabled()) return;
  std::error_code ec;
  // With an error code the call does not throw, and a file that is already gone is no error.
  std::filesystem::remove(FileOf(key), ec);
}

}  // namespace engine
