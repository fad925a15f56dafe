#include "game/foundation/json_data.h"

#include <fstream>
#include <sstream>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Kelvaro::json_data {
namespace {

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

}  // namespace

void Fail(std::string path, std::string what) { throw Problem{std::move(path), std::move(what)}; }

const char* TypeName(const nlohmann::json& j) {
  if (j.is_number_integer()) return "an integer";
  if (j.is_number()) return "a number with a fraction";
  return j.type_name();
}

bool Parse(std::string_view text, std::string_view fileName, DataError& error,
           const std::function<void(const nlohmann::json& root)>& read) {
  error = DataError{std::string(fileName), {}, {}};
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    // nlohmann reports the byte just past the problem.
    const auto [line, column] = LineColumn(text, e.byte > 0 ? e.byte - 1 : 0);
    error.path = "(root)";
    error.problem = fmt::format("not valid JSON at line {}, column {}", line, column);
    return false;
  }
  try {
    read(root);
  } catch (const Problem& p) {
    error.path = p.path.empty() ? "(root)" : p.path;
    error.problem = p.what;
    return false;
  }
  return true;
}

bool ReadFile(const std::filesystem::path& file, std::string& out, DataError& error) {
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
  out = text.str();
  return true;
}

}  // namespace Kelvaro::json_data
