#pragma once
// The engine's logger: one line per message on stderr (or a sink a test installs), filtered
// by level. Lives for the whole process; cheap to call when the level filters a message out.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine::log {

enum class Level { Trace = 0, Debug, Info, Warn, Error, Off };

void SetLevel(Level level);
Level GetLevel();
// Accepts "trace", "debug", "info", "warn", "error" or "off"; false when the name is unknown.
bool ParseLevel(std::string_view name, Level& out);

using Sink = std::function<void(Level, std::string_view)>;
// Replaces where messages go; an empty sink restores stderr.
void SetSink(Sink sink);

void Write(Level level, std::string_view message);

// A message kept back by a Hold, with the level it was written at.
struct HeldMessage {
  Level level;
  std::string text;
};

// While one lives, what its thread writes (past the level filter) is kept in `into`, in order,
// instead of reaching the sink: a worker doing start-up work beside the main thread leaves
// its messages for the main thread to Replay where they belong, so the sink (a test's
// included) is only ever called from one thread. Holds on one thread do not nest.
class Hold {
 public:
  explicit Hold(std::vector<HeldMessage>& into);
  ~Hold();
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
};

// Writes held messages, in the order they were held.
void Replay(const std::vector<HeldMessage>& messages);

template <class... Args>
void Trace(fmt::format_string<Args...> f, Args&&... args) {
  if (GetLevel() <= Level::Trace) Write(Level::Trace, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Debug(fmt::format_string<Args...> f, Args&&... args) {
  if (GetLevel() <= Level::Debug) Write(Level::Debug, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
  if (GetLevel() <= Level::Info) Write(Level::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Warn(fmt::format_string<Args...> f, Args&&... args) {
  if (GetLevel() <= Level::Warn) Write(Level::Warn, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
  if (GetLevel() <= Level::Error) Write(Level::Error, fmt::format(f, std::forward<Args>(args)...));
}

}  // namespace engine::log
