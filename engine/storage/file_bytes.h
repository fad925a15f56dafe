#pragma once
// Whole-file writes for the files the game hands to the outside world (screenshots to share).
// A write replaces the file; on any failure the reason comes back instead of a half-told
// success, so callers can say once what went wrong.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace engine {

// Writes every byte of `bytes` to `path`, replacing what was there. False with `error` set
// (the path and the system's reason) when the file could not be written in full.
bool WriteFileBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string& error);

}  // namespace engine
