/*
 * Turns the text of an authored JSON file into checked C++ values, or into one DataError. ReadFile
 * fetches the text, and Parse builds the document and hands its root to the caller's reader, which
 * picks values with Find and converts them with the Read functions. Each value travels with its
 * path, extended by Key and Index, so that a failed check can name the place. Checks report
 * through Fail, which throws a Problem that Parse catches, so reading stops at the first fault and
 * the readers must run inside Parse's callback.
 */
#include "game/foundation/json_data.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Kelvaro {

// The wording follows aboveLo: with it the lower bound itself is excluded, without it both ends
// belong to the range.
std::string ValueRange::Describe() const {
  return aboveLo ? fmt::format("above {} and at most {}", lo, hi) : fmt::format("from {} to {}", lo, hi);
}

}  // namespace Kelvaro

namespace Kelvaro::json_data {
namespace {

using Json = nlohmann::json;

// Line and column (from 1) of a byte offset, for parse errors.
std::pair<int, int> LineColumn(std::string_view text, std::size_t byte) {
  int line = 1;
  int column = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

// Finds where the JSON library gave up, for failures that carry no position of their own (a
// number too large for a double is reported as out_of_range, not as a parse_error).
struct FirstFailure : nlohmann::json_sax<Json> {
  std::size_t position = 0;
  // Returning true from a handler tells the parser to go on; the values themselves are not needed
  // here.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  // `at` is just past the offending token: the message points at its start.
  bool parse_error(std::size_t at, const std::string& token, const nlohmann::detail::exception&) override {
    // For "1e999" ending at byte 9 this gives 9 - 5 = 4. The test keeps the unsigned subtraction
    // from wrapping when the reported token is longer than the text read so far.
    position = at >= token.size() ? at - token.size() : 0;
    return false;
  }
};

// Parses the text a second time, which costs nothing for good files because it happens only after
// a failure.
std::string WhereItFailed(std::string_view text) {
  FirstFailure sax;
  Json::sax_parse(text.begin(), text.end(), &sax);
  const auto [line, column] = LineColumn(text, sax.position);
  return fmt::format("line {}, column {}", line, column);
}

std::string ListOf(std::initializer_list<std::string_view> known) {
  std::string list;
  for (std::string_view k : known) list += (list.empty() ? "" : ", ") + std::string(k);
  return list;
}

// Returns -1 for anything but a hex digit, so callers must test before combining digits; 'b' and
// 'B' both give 11.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Being noreturn lets a reader end on this call without a return value, as ReadColor does.
[[noreturn]] void WrongType(const std::string& path, std::string_view expected, const Json& j) {
  Fail(path, fmt::format("expected {}, got {}", expected, TypeName(j)));
}

// Takes the value as text, so the caller decides how it is quoted.
[[noreturn]] void OutOfRange(const std::string& path, const std::string& value, const ValueRange& range) {
  Fail(path, fmt::format("{} is out of range (must be {})", value, range.Describe()));
}

}  // namespace

void Fail(std::string path, std::string what) { throw Problem{std::move(path), std::move(what)}; }

std::string TypeName(const Json& j) {
  switch (j.type()) {
    // The library stores whole numbers without a minus sign as unsigned, so both kinds must read
    // the same to the designer.
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number with a fraction";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    case Json::value_t::boolean: return "true or false";
    case Json::value_t::null: return "null";
    case Json::value_t::binary:
    case Json::value_t::discarded: break;
  }
  return j.type_name();
}

// An empty path means the root and adds no leading dot: "bands" stays "bands", while "bands[2]"
// and "recipes" give "bands[2].recipes".
std::string Key(std::string_view path, std::string_view key) {
  return path.empty() ? std::string(key) : fmt::format("{}.{}", path, key);
}
std::string Index(std::string_view path, std::size_t i) { return fmt::format("{}[{}]", path, i); }

int ReadInteger(const Json& j, const std::string& path, const ValueRange& range) {
  // A whole number too large for 64 bits arrives as a double: it is out of range, not a
  // fraction.
  if (j.is_number_float() && std::trunc(j.get<double>()) == j.get<double>() &&
      !range.Contains(j.get<double>()))
    OutOfRange(path, fmt::format("{}", j.get<double>()), range);
  // A number written as 3.0 is stored as a double, so it is refused here even when 3 lies in the
  // range.
  if (!j.is_number_integer()) WrongType(path, "an integer", j);
  // The double only decides the range (every int is exact in it); the message quotes the
  // value as written, however large.
  if (!range.Contains(j.get<double>())) OutOfRange(path, j.dump(), range);
  // The range check is what makes this narrowing keep the value, so the caller's range must itself
  // fit in an int.
  return static_cast<int>(j.get<int64_t>());
}

// Accepts whole numbers too. The range is tested on the double, before rounding to float.
float ReadNumber(const Json& j, const std::string& path, const ValueRange& range) {
  if (!j.is_number()) WrongType(path, "a number", j);
  const double v = j.get<double>();
  if (!range.Contains(v)) OutOfRange(path, fmt::format("{}", v), range);
  return static_cast<float>(v);
}

// Only a JSON true or false passes; 0, 1 and "true" are refused.
bool ReadSwitch(const Json& j, const std::string& path) {
  if (!j.is_boolean()) WrongType(path, "true or false", j);
  return j.get<bool>();
}

std::string ReadText(const Json& j, const std::string& path, const ValueRange& length) {
  if (!j.is_string()) WrongType(path, "a text", j);
  std::string s = j.get<std::string>();
  // size() counts bytes, so a letter outside ASCII counts more than once in UTF-8.
  if (!length.Contains(static_cast<double>(s.size())))
    Fail(path, fmt::format("a text of {} characters is out of range (must be {} characters)", s.size(),
                           length.Describe()));
  return s;
}

std::string ReadLink(const Json& j, const std::string& path, const ValueRange& length) {
  // Tested before ReadText so that the message asks for a web link rather than a text.
  if (!j.is_string()) WrongType(path, "a web link", j);
  std::string s = ReadText(j, path, length);
  // Where the length range admits an empty text, it passes as "no link" and skips the checks of
  // form.
  if (s.empty()) return s;
  const auto scheme = s.find("://");
  // Compares everything before "://", so the scheme must be exactly http or https in lower case.
  const bool web = scheme != std::string::npos &&
                   (s.compare(0, scheme, "http") == 0 || s.compare(0, scheme, "https") == 0);
  const bool host = web && s.size() > scheme + 3 && s[scheme + 3] != '/';
  // The unsigned cast keeps bytes above 127 from counting as negative, and so as control
  // characters, where char is signed.
  const bool clean = std::none_of(s.begin(), s.end(), [](char c) {
    return static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '<' || c == '>';
  });
  if (!web || !host || !clean)
    Fail(path, fmt::format("expected a web link such as \"https://example.com/page\", got \"{}\"", s));
  return s;
}

glm::vec3 ReadVector3(const Json& j, const std::string& path, const ValueRange& range) {
  // The size is settled before any element is indexed; each number is then checked under its own
  // path, such as "[1]" for y.
  if (!j.is_array() || j.size() != 3) WrongType(path, "an array of three numbers [x, y, z]", j);
  glm::vec3 v;
  for (std::size_t i = 0; i < 3; ++i)
    v[static_cast<glm::length_t>(i)] = ReadNumber(j[i], Index(path, i), range);
  return v;
}

glm::vec4 ReadColor(const Json& j, const std::string& path) {
  constexpr const char* kExpected = "a colour such as \"#FFAA00\", \"#FFAA0080\" or [1, 0.67, 0, 1]";
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    const auto bad = [&] { Fail(path, fmt::format("expected {}, got \"{}\"", kExpected, s)); };
    // The lengths include the '#'. This check also keeps the digit pairs below inside the string,
    // since bad() throws.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') bad();
    // Alpha starts at 1 and stays so for the six-digit form.
    std::array<float, 4> c{0.0f, 0.0f, 0.0f, 1.0f};
    // Each step reads one pair: in "#FFAA0080", i = 2 reads "AA" as 170 / 255, about 0.67, into
    // c[1], and i = 6 reads "80" as 128 / 255, about 0.5, into alpha.
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
      const int hi = HexDigit(s[i + 1]);
      const int lo = HexDigit(s[i + 2]);
      if (hi < 0 || lo < 0) bad();
      c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {c[0], c[1], c[2], c[3]};
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Starting from ones leaves a three-number colour opaque.
    glm::vec4 c{1.0f};
    for (std::size_t i = 0; i < j.size(); ++i)
      c[static_cast<int>(i)] = ReadNumber(j[i], Index(path, i), From(0, 1));
    return c;
  }
  WrongType(path, kExpected, j);
}

// Hands back the same object, not a copy, so a call can be used in place of the value it checks.
const Json& RequireObject(const Json& j, const std::string& path, std::string_view what) {
  if (!j.is_object()) WrongType(path.empty() ? "(root)" : path, what, j);
  return j;
}

void RequireKnownKeys(const Json& object, const std::string& path,
                      std::initializer_list<std::string_view> known) {
  // The lambda may capture the list by reference because it is used only during this call.
  RequireKnownKeys(
      object, path,
      [&](std::string_view key) { return std::find(known.begin(), known.end(), key) != known.end(); },
      ListOf(known));
}

void RequireKnownKeys(const Json& object, const std::string& path,
                      const std::function<bool(std::string_view key)>& isKnown,
                      const std::string& knownList) {
  // The library keeps object keys sorted, so with several unknown keys the first in that order is
  // reported.
  for (const auto& [key, value] : object.items())
    if (!isKnown(key))
      Fail(Key(path, key), fmt::format("unknown key (a typo?); known keys here: {}", knownList));
}

// Null means the key is absent; a key written with the value null gives a pointer to that null.
// The pointer is good only while the object lives.
const Json* Find(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

bool Parse(std::string_view text, std::string_view fileName, DataError& error,
           const std::function<void(const Json& root)>& read) {
  // Filled in before anything can fail, so success is told by the return value, not by an
  // untouched error.
  error = DataError{std::string(fileName), "(root)", {}};
  Json root;
  try {
    root = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    // nlohmann reports the byte just past the problem.
    const auto [line, column] = LineColumn(text, e.byte > 0 ? e.byte - 1 : 0);
    error.problem = fmt::format("not valid JSON at line {}, column {}", line, column);
    return false;
  } catch (const Json::out_of_range&) {
    // The only out_of_range of parsing: a number beyond a double (1e999).
    error.problem = fmt::format("a number too large to read at {}", WhereItFailed(text));
    return false;
  } catch (const Json::exception& e) {
    error.problem = fmt::format("not valid JSON at {} ({})", WhereItFailed(text), e.what());
    return false;
  }
  try {
    // The document dies when Parse returns, so the reader must copy out what it needs. Values it
    // stored before a failure stay stored.
    read(root);
  } catch (const Problem& p) {
    error.path = p.path.empty() ? "(root)" : p.path;
    error.problem = p.what;
    return false;
  } catch (const Json::exception& e) {
    // A reader that trips over the library (it should have checked first) still gives one
    // message and a refusal, never a crash.
    error.problem = fmt::format("could not be read ({})", e.what());
    return false;
  }
  return true;
}

bool ReadFile(const std::filesystem::path& file, std::string& out, DataError& error) {
  // Binary mode keeps the bytes as they are in the file, without newline translation.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = DataError{file.string(), "(file)", "cannot be opened (missing or unreadable)"};
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    error = DataError{file.string(), "(file)", "could not be read to the end"};
    return false;
  }
  // Reached only on success, so a failed read leaves the caller's text alone. An empty file counts
  // as read and is refused later by Parse.
  out = text.str();
  return true;
}

}  // namespace Kelvaro::json_data
