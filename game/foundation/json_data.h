#pragma once
// Reading authored JSON data (the band table, the tuning values, the settings): the shared
// parts of every loader — reading the file, parsing it with a line-and-column message for
// syntax errors, the field readers that check a value's type and range, and turning the first
// problem a reader finds into one DataError. Every loader words the same fault the same way:
// "file: json.path: problem".
#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "game/foundation/data_error.h"

namespace Kelvaro {

// The values a number may take: from lo to hi, or, when aboveLo, above lo (excluded) up to hi.
// Also the length bounds of a text.
struct ValueRange {
  double lo = 0.0;
  double hi = 0.0;
  bool aboveLo = false;

  bool Contains(double v) const { return (aboveLo ? v > lo : v >= lo) && v <= hi; }
  // "from -1000 to 1000" or "above 0 and at most 20".
  std::string Describe() const;
};
constexpr ValueRange From(double lo, double hi) { return {lo, hi, false}; }
constexpr ValueRange Above(double lo, double hi) { return {lo, hi, true}; }

}  // namespace Kelvaro

namespace Kelvaro::json_data {

// Thrown by a reader at the first problem; Parse turns it into the DataError.
struct Problem {
  std::string path;  // empty: the whole document
  std::string what;
};
[[noreturn]] void Fail(std::string path, std::string what);

// "an integer", "a number with a fraction", "a string", "an array", "an object", "true or
// false", "null".
std::string TypeName(const nlohmann::json& j);

// JSON paths as the messages write them: Key("bands[2]", "name") is "bands[2].name", Key("",
// "bands") is "bands"; Index("bands", 2) is "bands[2]".
std::string Key(std::string_view path, std::string_view key);
std::string Index(std::string_view path, std::size_t i);

// ---- field readers: each checks the type (and range) and fails with the shared wording ----
// "expected <what>, got <type>"; "<value> is out of range (must be <range>)".
int ReadInteger(const nlohmann::json& j, const std::string& path, const ValueRange& range);
float ReadNumber(const nlohmann::json& j, const std::string& path, const ValueRange& range);
bool ReadSwitch(const nlohmann::json& j, const std::string& path);
// A text whose length (in bytes) is in `length`.
std::string ReadText(const nlohmann::json& j, const std::string& path, const ValueRange& length);
// A web link (http:// or https://, a host, no spaces) whose length is in `length`; an empty
// text when `length` allows 0.
std::string ReadLink(const nlohmann::json& j, const std::string& path, const ValueRange& length);
// [x, y, z], each coordinate in `range`.
glm::vec3 ReadVector3(const nlohmann::json& j, const std::string& path, const ValueRange& range);
// "#RRGGBB", "#RRGGBBAA", or [r, g, b] / [r, g, b, a] with each from 0 to 1.
glm::vec4 ReadColor(const nlohmann::json& j, const std::string& path);

// The object itself, or a failure "expected <what>, got <type>".
const nlohmann::json& RequireObject(const nlohmann::json& j, const std::string& path,
                                    std::string_view what = "an object");
// Fails at the first key of `object` not in `known`, listing the known ones.
void RequireKnownKeys(const nlohmann::json& object, const std::string& path,
                      std::initializer_list<std::string_view> known);
void RequireKnownKeys(const nlohmann::json& object, const std::string& path,
                      const std::function<bool(std::string_view key)>& isKnown, const std::string& knownList);
// The member, or nullptr when it is left out.
const nlohmann::json* Find(const nlohmann::json& object, std::string_view key);

// Parses `text` and hands the document to `read`. False, with `error` filled, when the text is
// not JSON (every failure of the JSON library included, such as a number too large for a
// double) or `read` throws a Problem.
bool Parse(std::string_view text, std::string_view fileName, DataError& error,
           const std::function<void(const nlohmann::json& root)>& read);

// The whole file as text; false with a "(file)" error when it cannot be read.
bool ReadFile(const std::filesystem::path& file, std::string& out, DataError& error);

}  // namespace Kelvaro::json_data
