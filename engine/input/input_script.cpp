/*
 * Parses a timed text script into commands and plays them back against a run clock. Parsing stops
 * at the first bad line and yields either a complete script or an error, so the player only meets
 * commands whose arguments and time order were checked. On each poll the player runs what is due:
 * pointer and back commands become Input events, while the others go to the hooks.
 */
#include "engine/input/input_script.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/toolchain_compat.h"
#include "engine/input/input.h"

namespace engine {
namespace {

// Numbers are parsed by hand (not through streams) so a script reads the same in any locale.
// from_chars reads "nan" and "inf" too; a NaN time passed every later comparison, dropped
// the commands after it and switched the time-order check off.
bool ParseNumber(const std::string& token, double& out) {
  // The whole token has to be consumed: "1.5s" stops at the s and is refused.
  const char* first = token.data();
  const char* last = first + token.size();
  auto [ptr, ec] = compat::FromChars(first, last, out);
  return ec == std::errc() && ptr == last && std::isfinite(out);
}

// A token quoted in a message, cut short: one line of a script can be megabytes long.
std::string Quote(const std::string& token) {
  constexpr size_t kMaxShown = 40;
  if (token.size() <= kMaxShown) return fmt::format("'{}'", token);
  return fmt::format("'{}...' ({} characters)", token.substr(0, kMaxShown), token.size());
}

// Uses the window size at the moment of playing: 0.5, 0.5 in a 540 by 960 window becomes 270, 480.
glm::vec2 ToPixels(glm::vec2 normalised) {
  const glm::ivec2 size = Input::screenSize();
  return {normalised.x * static_cast<float>(size.x), normalised.y * static_cast<float>(size.y)};
}

}  // namespace

std::optional<InputScript> InputScript::Parse(const std::string& text, ScriptError& error) {
  InputScript script;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  double lastTime = 0;
  // Captures lineNo by reference, so the error carries the line being read when it is called.
  auto fail = [&](std::string message) {
    error = {lineNo, std::move(message)};
    return std::nullopt;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    // The cut falls at the first '#' wherever it stands, so no argument can contain one.
    if (const auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
    std::istringstream words(raw);
    std::vector<std::string> tok;
    // Splits on whitespace without quoting, so a path with a space counts as two arguments and
    // fails the count check below.
    for (std::string w; words >> w;) tok.push_back(w);
    if (tok.empty()) continue;

    ScriptCommand c;
    c.line = lineNo;
    if (!ParseNumber(tok[0], c.time) || c.time < 0)
      return fail(fmt::format("{} is not a time in seconds", Quote(tok[0])));
    // Equal times are allowed and run in file order. Poll relies on this ordering, since it stops
    // at the first command that is not yet due.
    if (c.time < lastTime) return fail("commands must be in time order");
    lastTime = c.time;
    if (tok.size() < 2) return fail("a command is missing after the time");
    const std::string& cmd = tok[1];
    const std::size_t args = tok.size() - 2;

    // No arguments keeps the default centre point. The count is tested first, so tok[2] and tok[3]
    // are read only when both exist.
    auto readPoint = [&]() -> bool {
      if (args == 0) return true;
      double x = 0;
      double y = 0;
      if (args != 2 || !ParseNumber(tok[2], x) || !ParseNumber(tok[3], y) || x < 0 || x > 1 || y < 0 || y > 1)
        return false;
      c.point = {static_cast<float>(x), static_cast<float>(y)};
      return true;
    };

    if (cmd == "press" || cmd == "tap") {
      c.kind = cmd == "press" ? ScriptCommand::Kind::Press : ScriptCommand::Kind::Tap;
      if (!readPoint()) return fail(fmt::format("{} takes an optional x y, each from 0 to 1", cmd));
    } else if (cmd == "release" || cmd == "back" || cmd == "quit") {
      if (args != 0) return fail(fmt::format("{} takes no arguments", cmd));
      c.kind = cmd == "release" ? ScriptCommand::Kind::Release
               : cmd == "back"  ? ScriptCommand::Kind::Back
                                : ScriptCommand::Kind::Quit;
    } else if (cmd == "click" || cmd == "screenshot") {
      if (args != 1) return fail(fmt::format("{} takes exactly one argument", cmd));
      c.kind = cmd == "click" ? ScriptCommand::Kind::Click : ScriptCommand::Kind::Screenshot;
      c.argument = tok[2];
    } else {
      return fail(
          fmt::format("unknown command {} (press, release, tap, back, click, screenshot, quit)", Quote(cmd)));
    }
    script.commands_.push_back(std::move(c));
  }
  return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file, ScriptError& error) {
  std::ifstream in(file);
  if (!in) {
    error = {0, fmt::format("cannot read the script '{}'", file.string())};
    return std::nullopt;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  return Parse(buffer.str(), error);
}

ScriptPlayer::ScriptPlayer(InputScript script, Hooks hooks)
    : script_(std::move(script)), hooks_(std::move(hooks)) {}

void ScriptPlayer::Poll(double runSeconds) {
  // The release of a tap goes out a frame after its press, like the shortest real tap.
  if (tapReleasePending_) {
    // Queued ahead of the commands due now, so a tap in this poll presses after the previous one
    // has been released.
    Input::QueueRelease(tapPoint_);
    tapReleasePending_ = false;
  }
  // Absorbs rounding in the summed clock: a command at 0.1 still runs when the clock reads
  // 0.0999999.
  constexpr double kSlack = 1e-6;
  // One poll runs every command that is due, so a long frame catches up rather than skipping.
  const auto& cmds = script_.commands();
  while (next_ < cmds.size() && cmds[next_].time <= runSeconds + kSlack) Execute(cmds[next_++]);
}

void ScriptPlayer::Execute(const ScriptCommand& c) {
  switch (c.kind) {
    case ScriptCommand::Kind::Press: Input::QueuePress(ToPixels(c.point)); break;
    // The command has no point of its own, so the release goes where the pointer was last applied.
    case ScriptCommand::Kind::Release: Input::QueueRelease(Input::PointerPosition()); break;
    case ScriptCommand::Kind::Tap:
      // Kept in pixels so the release lands exactly on the press, even if the window is resized
      // between the two polls.
      tapPoint_ = ToPixels(c.point);
      Input::QueuePress(tapPoint_);
      tapReleasePending_ = true;
      break;
    case ScriptCommand::Kind::Back: Input::QueueBack(); break;
    case ScriptCommand::Kind::Click:
      // A missing click hook is reported as a failure just like a control that was not found,
      // whereas quit without a hook does nothing.
      if (!hooks_.click) {
        if (hooks_.fail) hooks_.fail(c, "this run has no user interface to click");
      } else if (!hooks_.click(c.argument)) {
        if (hooks_.fail) hooks_.fail(c, fmt::format("no clickable control at {}", Quote(c.argument)));
      }
      break;
    case ScriptCommand::Kind::Screenshot:
      if (hooks_.screenshot) {
        hooks_.screenshot(c.argument);
      } else if (hooks_.fail) {
        hooks_.fail(c, "this run cannot take screenshots");
      }
      break;
    case ScriptCommand::Kind::Quit:
      if (hooks_.quit) hooks_.quit();
      break;
  }
}

}  // namespace engine
