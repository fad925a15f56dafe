/*
 * Writes through a buffered stdio stream and reports success only after the open, the write and
 * the close have all succeeded.
 */
#include "engine/storage/file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fmt/format.h>

namespace engine {
namespace {

// Covers the early returns; the final close releases the pointer first, so the stream is never
// closed twice.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Reads errno, so call it straight after the failing call.
std::string Reason(const std::filesystem::path& path, const char* what) {
  return fmt::format("cannot {} {}: {}", what, path.string(), std::strerror(errno));
}

}  // namespace

bool WriteFileBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string& error) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    error = Reason(path, "open");
    return false;
  }
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    error = Reason(path, "write");
    return false;
  }
  // A full disk often shows itself only when the buffered bytes are flushed.
  if (std::fclose(file.release()) != 0) {
    error = Reason(path, "finish writing");
    return false;
  }
  return true;
}

}  // namespace engine
