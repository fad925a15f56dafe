/*
 * Builds trace events as JSON text and writes them to one process-wide file. A TraceEvent opens
 * its object in the constructor, each setter appends a comma, key and value, and the destructor
 * closes the object and hands the line to Trace::WriteLine. Whether an event is on is settled when
 * it is built, so an idle one skips the formatting.
 */
#include "engine/core/trace.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {
std::FILE* gFile = nullptr;
}

bool Trace::Open(const std::filesystem::path& file) {
  // Closing first also turns tracing off, so a failed open leaves it disabled.
  Close();
  gFile = std::fopen(file.c_str(), "w");
  if (!gFile) {
    log::Error("cannot write the trace file '{}'", file.string());
    return false;
  }
  enabled_ = true;
  failed_ = false;
  return true;
}

void Trace::Close() {
  // fclose can still report a write error; an earlier failure was already logged and is not logged
  // twice.
  if (gFile && std::fclose(gFile) != 0 && !failed_) {
    failed_ = true;
    log::Error("the trace file could not be written ({})", std::strerror(errno));
  }
  gFile = nullptr;
  enabled_ = false;
}

void Trace::WriteLine(const std::string& line) {
  if (!gFile) return;
  const bool written = std::fwrite(line.data(), 1, line.size(), gFile) == line.size() &&
                       std::fputc('\n', gFile) != EOF &&
                       // A trace is read after crashes too, so every line reaches the file at once.
                       std::fflush(gFile) == 0;
  if (!written && !failed_) {
    // A trace with a hole in it compares as a different run; the runner stops on this.
    failed_ = true;
    log::Error("the trace file could not be written ({}); stopping", std::strerror(errno));
  }
}

void TraceEvent::AppendString(std::string& out, std::string_view value) {
  out.push_back('"');
  for (char c : value) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative and
        // pass for a control character.
        if (static_cast<unsigned char>(c) < 0x20) {
          out += fmt::format("\\u{:04x}", static_cast<unsigned>(static_cast<unsigned char>(c)));
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

void TraceEvent::AppendNumber(std::string& out, double value) {
  // JSON has no NaN or infinity.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // Shortest text that reads back to the same double: stable across runs of one binary.
  fmt::format_to(std::back_inserter(out), "{}", value);
}

TraceEvent::TraceEvent(std::string_view ev) : on_(Trace::enabled()) {
  if (!on_) return;
  line_.reserve(128);
  // The doubled brace is fmt's escape for one. These fixed fields come first, so Key can put a
  // comma before every later one.
  line_ += fmt::format("{{\"frame\":{},\"t\":", Time::frameCount());
  AppendNumber(line_, Time::time());
  line_ += ",\"ev\":";
  AppendString(line_, ev);
}

TraceEvent::~TraceEvent() {
  if (!on_) return;
  line_.push_back('}');
  Trace::WriteLine(line_);
}

void TraceEvent::Key(std::string_view key) {
  line_.push_back(',');
  AppendString(line_, key);
  line_.push_back(':');
}

TraceEvent& TraceEvent::Int(std::string_view key, long long value) {
  if (on_) {
    Key(key);
    fmt::format_to(std::back_inserter(line_), "{}", value);
  }
  return *this;
}

TraceEvent& TraceEvent::Num(std::string_view key, double value) {
  if (on_) {
    Key(key);
    AppendNumber(line_, value);
  }
  return *this;
}

TraceEvent& TraceEvent::Str(std::string_view key, std::string_view value) {
  if (on_) {
    Key(key);
    AppendString(line_, value);
  }
  return *this;
}

TraceEvent& TraceEvent::Bool(std::string_view key, bool value) {
  if (on_) {
    Key(key);
    line_ += value ? "true" : "false";
  }
  return *this;
}

TraceEvent& TraceEvent::Raw(std::string_view key, std::string_view json) {
  if (on_) {
    Key(key);
    // Goes in unescaped and unchecked: malformed text here breaks the whole line.
    line_ += json;
  }
  return *this;
}

}  // namespace engine
