#pragma once
// Test fixture pieces: a whole file's bytes, for tests that check what the game wrote.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

// Empty when the file cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
  // Through rdbuf rather than istreambuf_iterator: GCC 12 at -O2 flags a null dereference
  // inside <streambuf> for the iterator form.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace testing_support
