/*
 * Turns argv into a RunOptions with CLI11 and then finishes what the library's checks leave open.
 * Most options are bound straight to the caller's struct; the ones that need translating, such as
 * the window size, land in local strings and are converted after the parse has succeeded. The
 * helpers for numbers accept a value when its whole text was consumed, not just a valid start. A
 * returned status tells the caller to stop with it, and the struct is completely filled in when
 * none is returned.
 */
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "app/run_options.h"
#include "engine/core/toolchain_compat.h"
#include "game/scenes/tunables_document.h"

namespace app {
namespace {

// Insets larger than this are no phone's: a typo rather than a notch.
constexpr int kMaxSafeAreaInset = 1000;

// from_chars stops at the first character it can't use, so the end check is what refuses "88px":
// 88 is read, but the pointer stays on the p. Empty text fails through the error code. The output
// may already be overwritten when the range refuses it, as with 1001.
bool ParseInset(std::string_view text, int& out) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= 0 && out <= kMaxSafeAreaInset;
}

// Splits at the first comma, so "88,68,1" fails: its second part "68,1" is not consumed to the
// end. A good top inset stays written when the bottom one is refused, so the options are not to be
// used after a false result.
bool ParseSafeArea(std::string_view text, RunOptions& o) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  return ParseInset(text.substr(0, comma), o.safeAreaTop) &&
         ParseInset(text.substr(comma + 1), o.safeAreaBottom);
}

// A value quoted in a message, cut short: a command line can carry a name of any length.
std::string Quote(std::string_view text) {
  // Counts bytes, not letters. A 50-byte value shows its first 40 and then the full length, 50.
  constexpr size_t kMaxShown = 40;
  if (text.size() <= kMaxShown) return "'" + std::string(text) + "'";
  return "'" + std::string(text.substr(0, kMaxShown)) + "...' (" + std::to_string(text.size()) +
         " characters)";
}

// CLI11's range checks compare, and NaN passes every comparison: a NaN step made game time
// NaN and left the bot waiting on Home for ever. Infinities are no step either.
const CLI::Validator kFiniteNumber(
    [](std::string& text) -> std::string {
      // CLI11 reads an empty result as accepted and other text as the error to show.
      double value = 0;
      const auto [end, ec] = engine::compat::FromChars(text.data(), text.data() + text.size(), value);
      if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return "expected a finite number, got " + Quote(text);
      return {};
    },
    "FINITE");

// CLI11 let a count past the 64-bit range through as no limit at all; every count here is a
// whole number that fits.
const CLI::Validator kWholeNumber(
    [](std::string& text) -> std::string {
      int64_t value = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
      // Told apart from other failures because the digits themselves are well formed: twenty nines
      // are too large, while "12x" is no whole number. A negative number passes here and is left
      // to the PositiveNumber check joined to this one.
      if (ec == std::errc::result_out_of_range) return Quote(text) + " is too large";
      if (ec != std::errc() || end != text.data() + text.size())
        return "expected a whole number, got " + Quote(text);
      return {};
    },
    "WHOLE");

// WIDTHxHEIGHT, each a plain decimal number; sscanf("%d") overflowed on 4294967836.
bool ParseWindow(std::string_view text, int& w, int& h) {
  // "540x960" gives 540 and 960, while "540x960x2" is refused because the second part keeps its
  // "x2". Signs are not checked here: "-5x960" parses, and the caller's limits turn it down.
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  auto number = [](std::string_view part, int& out) {
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
    return !part.empty() && ec == std::errc() && end == part.data() + part.size();
  };
  return number(text.substr(0, x), w) && number(text.substr(x + 1), h);
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, RunOptions& o) {
  CLI::App cli{"Vorlintz 3D: hold to smash down the tower, avoid the deadly rings."};
  cli.set_version_flag("--version", "vorlintz 0.1.0");
  cli.add_flag("--headless", o.headless, "Run without a window or sound, at a fixed step");
  // The extra flag is needed because 0 is both the default and a seed one can ask for.
  cli.add_option("--seed", o.seed, "Seed of the random generator: the same seed replays the same run")
      ->each([&o](const std::string&) { o.seedGiven = true; });
  // Both joined checks must pass: 0.5 is finite, yet refused for lying above 0.3333.
  cli.add_option("--fixed-dt", o.fixedDt, "Seconds per frame when headless")
      ->check(kFiniteNumber & CLI::Range(0.0001f, 0.3333f))
      ->each([&o](const std::string&) { o.fixedDtGiven = true; });
  cli.add_option("--frames", o.frames, "Stop after this many frames")
      ->check(kWholeNumber & CLI::PositiveNumber);
  cli.add_option("--levels", o.levels, "Stop after this many completed levels")
      ->check(kWholeNumber & CLI::PositiveNumber);
  cli.add_option("--prefs", o.prefsDir, "Folder of the saved game (default: the user's data folder)");
  cli.add_option("--data", o.dataDir, "Folder of the authored data (levels.json, tuning.json, settings.json)")
      ->check(CLI::ExistingDirectory);
  cli.add_option("--log-level", o.logLevel, "trace, debug, info, warn, error or off")
      ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}));
  cli.add_option("--script", o.scriptFile, "Timed input to play (see the README)")->check(CLI::ExistingFile);
  cli.add_option("--trace", o.traceFile, "Write every game event as JSON lines to this file");
  std::string autoplay;
  // The value is optional, so a bare --autoplay is legal. Whatever the string then holds, the code
  // after the parse takes anything but "casual" as perfect.
  cli.add_option("--autoplay", autoplay, "Let the bot play: perfect or casual")
      ->expected(0, 1)
      ->default_str("perfect")
      ->check(CLI::IsMember({"", "perfect", "casual"}));
  cli.add_option("--scene", o.scene, "Start straight in this scene");
  std::string window;
  cli.add_option("--window", window, "Window size, WIDTHxHEIGHT (default 540x960)");
  std::string services = "local";
  cli.add_option("--services", services, "Game-services client: local, none or signed-out (default local)")
      ->check(CLI::IsMember({"local", "none", "signed-out"}));
  cli.add_flag("--stats", o.stats, "Log draw calls, triangles, frame time and CPU per frame once a second");
  cli.add_flag("--fps", o.fps, "Show the frame rate at the bottom of the screen");
  std::string safeArea;
  cli.add_option("--safe-area", safeArea, "Simulate a notch and a home indicator: TOP,BOTTOM in pixels");
  cli.add_option("--ads", o.adsMode,
                 "Rewarded videos: house (a real spot you can close), none, fail, skip, finish, or instant "
                 "(default: instant when headless, otherwise settings.json's ads.mode)")
      ->check(CLI::IsMember({"house", "none", "fail", "skip", "finish", "instant"}));
  bool printTunables = false;
  cli.add_flag("--print-tunables", printTunables,
               "Print the table of every tuning value and setting (docs/tunables.md) and exit");

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Requests for help or the version also arrive as exceptions, with code 0. exit() prints the
    // matching text, and CLI11's various error codes are folded into the single status 2.
    const int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }
  // The membership check has already limited the string to three words, so the last branch can
  // only mean "local".
  o.services = services == "none"         ? ServicesMode::None
               : services == "signed-out" ? ServicesMode::SignedOut
                                          : ServicesMode::Local;
  // Comes before the checks below, so a malformed window size or safe area goes unreported when
  // the table is asked for.
  if (printTunables) {
    std::fputs(game::TunablesDocument().c_str(), stdout);
    return 0;
  }
  // Counts the option instead of testing its string, which can't tell a bare --autoplay from none.
  // Without the option the mode stays Off.
  if (cli.count("--autoplay") > 0)
    o.autoplay = autoplay == "casual" ? AutoplayMode::Casual : AutoplayMode::Perfect;
  // An empty folder name and a missing option leave the same empty string; the count separates the
  // mistake from the request for the default.
  if (cli.count("--prefs") > 0 && o.prefsDir.empty()) {
    std::fprintf(stderr, "--prefs: expected the folder of the saved game, got an empty name\n");
    return 2;
  }
  if (cli.count("--window") > 0) {
    // Parsed into locals so the defaults survive until both numbers have passed. The limits are
    // inclusive: 120x120 is accepted, 119x960 is not.
    int w = 0;
    int h = 0;
    if (!ParseWindow(window, w, h) || w < 120 || h < 120 || w > 8192 || h > 8192) {
      std::fprintf(stderr,
                   "--window: expected WIDTHxHEIGHT from 120x120 to 8192x8192 such as 540x960, got %s\n",
                   Quote(window).c_str());
      return 2;
    }
    o.windowWidth = w;
    o.windowHeight = h;
  }
  // Unlike --window, an empty value here counts as not given.
  if (!safeArea.empty() && !ParseSafeArea(safeArea, o)) {
    std::fprintf(stderr, "--safe-area: expected TOP,BOTTOM in pixels such as 88,68, got '%.80s'\n",
                 safeArea.c_str());
    return 2;
  }
  return std::nullopt;
}

}  // namespace app
