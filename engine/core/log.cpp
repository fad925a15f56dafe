/*
 * Filters messages by level and then sends them to one of three places: the list of a Hold on the
 * calling thread, the installed sink, or stderr. Level and sink are shared by the whole process,
 * while the hold pointer belongs to one thread.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine::log {
namespace {
Level gLevel = Level::Info;
Sink gSink;
thread_local std::vector<HeldMessage>* tHeld = nullptr;

const char* LevelName(Level level) {
  switch (level) {
    case Level::Trace: return "trace";
    case Level::Debug: return "debug";
    case Level::Info: return "info";
    case Level::Warn: return "warn";
    case Level::Error: return "error";
    case Level::Off: return "off";
  }
  return "?";
}
}  // namespace

void SetLevel(Level level) { gLevel = level; }
Level GetLevel() { return gLevel; }

bool ParseLevel(std::string_view name, Level& out) {
  for (Level l : {Level::Trace, Level::Debug, Level::Info, Level::Warn, Level::Error, Level::Off}) {
    if (name == LevelName(l)) {
      out = l;
      return true;
    }
  }
  return false;
}

void SetSink(Sink sink) { gSink = std::move(sink); }

void Write(Level level, std::string_view message) {
  if (level < gLevel || level == Level::Off) return;
  if (tHeld) {
    tHeld->push_back({level, std::string(message)});
    return;
  }
  if (gSink) {
    gSink(level, message);
    return;
  }
  // A string_view need not end in a zero, so its length is passed along.
  std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

Hold::Hold(std::vector<HeldMessage>& into) { tHeld = &into; }

Hold::~Hold() { tHeld = nullptr; }

void Replay(const std::vector<HeldMessage>& messages) {
  // Goes through Write again, so the level in force at replay time filters a second time.
  for (const HeldMessage& m : messages) Write(m.level, m.text);
}

}  // namespace engine::log
