#pragma once
// InputScript: timed input for QA runs (--script FILE). Plain text, one command a line, '#'
// starts a comment:  <seconds> <command> [arguments]
//   press [x y] | release | tap [x y] | back | click <node path> | screenshot <file.png> | quit
// x and y run from 0 to 1 across the window (default: the centre); seconds count unscaled run
// time from the start. The player feeds the commands through the same input queue as a
// finger; clicks and screenshots go to hooks the UI and renderer install.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct ScriptCommand {
  enum class Kind { Press, Release, Tap, Back, Click, Screenshot, Quit };
  double time = 0;
  Kind kind = Kind::Tap;
  glm::vec2 point{0.5f, 0.5f};  // normalised window position
  std::string argument;         // node path or file name
  int line = 0;
};

struct ScriptError {
  int line = 0;
  std::string message;
};

class InputScript {
 public:
  // Parses the whole text; the first bad line is reported with its number.
  static std::optional<InputScript> Parse(const std::string& text, ScriptError& error);
  static std::optional<InputScript> Load(const std::filesystem::path& file, ScriptError& error);

  const std::vector<ScriptCommand>& commands() const { return commands_; }

 private:
  std::vector<ScriptCommand> commands_;
};

// Plays a script against the clock. Install() makes it the input's per-frame source.
class ScriptPlayer {
 public:
  struct Hooks {
    // Returns false when the control does not exist (the run then stops with status 2).
    std::function<bool(const std::string& path)> click;
    std::function<void(const std::string& file)> screenshot;
    std::function<void()> quit;
    // A command could not be carried out: the runner stops with status 2.
    std::function<void(const ScriptCommand&, const std::string& why)> fail;
  };

  ScriptPlayer(InputScript script, Hooks hooks);
  // Runs every command whose time has come (called at the start of a frame).
  void Poll(double runSeconds);
  bool finished() const { return next_ >= script_.commands().size(); }

 private:
  void Execute(const ScriptCommand& c);
  InputScript script_;
  Hooks hooks_;
  std::size_t next_ = 0;
  bool tapReleasePending_ = false;
  glm::vec2 tapPoint_{0.0f};
};

}  // namespace engine
