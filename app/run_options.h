#pragma once
// Everything the command line can set for one run of the game.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

enum class AutoplayMode { Off, Perfect, Casual };
// The game-services client of the run: the desktop's own, none at all, or the desktop's own
// with a player who never signs in.
enum class ServicesMode { Local, None, SignedOut };

struct RunOptions {
  bool headless = false;
  uint32_t seed = 0;
  bool seedGiven = false;
  float fixedDt = 1.0f / 60.0f;
  bool fixedDtGiven = false;
  std::optional<int64_t> frames;
  std::optional<int> levels;
  std::string prefsDir;
  std::string dataDir;
  std::string logLevel = "info";
  std::string scriptFile;
  std::string traceFile;
  AutoplayMode autoplay = AutoplayMode::Off;
  std::string scene;
  int windowWidth = 540;
  int windowHeight = 960;
  bool stats = false;
  bool fps = false;
  // Simulated safe-area insets in pixels: a notch at the top, a home indicator at the bottom.
  int safeAreaTop = 0;
  int safeAreaBottom = 0;
  ServicesMode services = ServicesMode::Local;
  // The desktop video network's mode by name; empty: instant when headless, otherwise the
  // mode settings.json gives.
  std::string adsMode;
};

// Parses argv; on a bad command line prints the problem and returns the exit status to use
// (0 for --help, 2 for a mistake). Returns nullopt status when the run should go on.
std::optional<int> ParseCommandLine(int argc, char** argv, RunOptions& out);

// Runs the game; returns the process exit status.
int Run(const RunOptions& options);

}  // namespace app
