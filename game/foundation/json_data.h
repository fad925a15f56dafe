#pragma once
// Reading authored JSON data (the band table, the tuning values): the shared parts of every
// loader — reading the file, parsing it with a line-and-column message for syntax errors, and
// turning the first problem a reader finds into one DataError.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "game/foundation/data_error.h"

namespace Kelvaro::json_data {

// Thrown by a reader at the first problem; Parse turns it into the DataError.
struct Problem {
  std::string path;  // empty: the whole document
  std::string what;
};
[[noreturn]] void Fail(std::string path, std::string what);

// "an integer", "a number with a fraction", or nlohmann's name of the type ("a string"...).
const char* TypeName(const nlohmann::json& j);

// Parses `text` and hands the document to `read`. False, with `error` filled, when the text is
// not JSON or `read` throws a Problem.
bool Parse(std::string_view text, std::string_view fileName, DataError& error,
           const std::function<void(const nlohmann::json& root)>& read);

// The whole file as text; false with a "(file)" error when it cannot be read.
bool ReadFile(const std::filesystem::path& file, std::string& out, DataError& error);

}  // namespace Kelvaro::json_data
