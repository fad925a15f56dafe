#pragma once
// The screen as a PNG for sharing: the frame drawn last (so call it at the end of a frame),
// as an opaque RGB picture, written to a file. Each step says why when it fails, so a share
// can tell the player's log once what went wrong.
#include <filesystem>
#include <string>

namespace game {

// Captures the frame and writes it as a PNG at `path`, replacing any earlier file. False with
// `why` set when there is no frame to read (a headless run), the encoder fails or the file
// cannot be written.
bool WriteScreenPng(const std::filesystem::path& path, std::string& why);

}  // namespace game
