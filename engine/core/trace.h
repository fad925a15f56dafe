#pragma once
// The QA trace: one JSON object per line for every game event (--trace FILE). Each line has
// "frame", "t" (game time) and "ev", then the event's own fields in the order added. With no
// trace open, building an event costs a branch.
//
//   engine::TraceEvent("smash").Int("ring", i).Num("y", y);   // written when it goes out of scope
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Trace {
 public:
  // Opens (truncates) the file; false with a logged error when it cannot be written.
  static bool Open(const std::filesystem::path& file);
  static void Close();
  static bool enabled() { return enabled_; }
  // A line could not be written (full device, I/O error) since the trace was opened.
  static bool failed() { return failed_; }

 private:
  friend class TraceEvent;
  static void WriteLine(const std::string& line);
  static inline bool enabled_ = false;
  static inline bool failed_ = false;
};

class TraceEvent {
 public:
  explicit TraceEvent(std::string_view ev);
  ~TraceEvent();
  TraceEvent(const TraceEvent&) = delete;
  TraceEvent& operator=(const TraceEvent&) = delete;

  TraceEvent& Int(std::string_view key, long long value);
  TraceEvent& Num(std::string_view key, double value);
  TraceEvent& Str(std::string_view key, std::string_view value);
  TraceEvent& Bool(std::string_view key, bool value);
  // A value that is already JSON (an array or object built by the caller).
  TraceEvent& Raw(std::string_view key, std::string_view json);

  // JSON text helpers for callers that build arrays for Raw.
  static void AppendString(std::string& out, std::string_view value);
  static void AppendNumber(std::string& out, double value);

 private:
  void Key(std::string_view key);
  bool on_;
  std::string line_;
};

}  // namespace engine
