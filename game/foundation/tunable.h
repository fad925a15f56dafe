#pragma once
// Tunable: one authored value of a data file, declared once — its JSON path, type, default,
// range and a one-line meaning — in the way a console variable is. A data file's registry is a
// list of these, written as one X-macro line per value (see game/foundation/tuning.h). From
// that one line come the struct field that carries the default, the reader that checks and
// reads the value, the message when it is wrong, and the row of the generated docs table
// (docs/tunables.md, `vorlintz --print-tunables`).
//
// A registry line is X(section, key, field, type, default, range, meaning):
//   section, key  the JSON path, "section.key";
//   field         the member of the values struct that holds it;
//   type          Integer, Number, Switch, Vector3, Color, Text or Link (see TunableType);
//   default       the value when the file leaves it out;
//   range         From(lo, hi) or Above(lo, hi): numbers and each coordinate of a vector;
//                 the length of a text or a link (a link may be empty when it allows 0);
//                 ignored for switches and colours (each channel from 0 to 1);
//   meaning       one line for the docs table.
#include <span>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "game/foundation/json_data.h"

namespace Kelvaro {

enum class TunableType { Integer, Number, Switch, Vector3, Color, Text, Link };

template <TunableType>
struct TunableStorage;
template <>
struct TunableStorage<TunableType::Integer> {
  using type = int;
};
template <>
struct TunableStorage<TunableType::Number> {
  using type = float;
};
template <>
struct TunableStorage<TunableType::Switch> {
  using type = bool;
};
template <>
struct TunableStorage<TunableType::Vector3> {
  using type = glm::vec3;
};
template <>
struct TunableStorage<TunableType::Color> {
  using type = glm::vec4;
};
template <>
struct TunableStorage<TunableType::Text> {
  using type = std::string;
};
template <>
struct TunableStorage<TunableType::Link> {
  using type = std::string;
};

struct Tunable {
  std::string_view section;
  std::string_view key;
  TunableType type;
  ValueRange range;
  std::string_view meaning;
  // The value's place in the file's values struct (the one the registry's lines name).
  void* (*place)(void* values);
};

// The field a registry line declares, with its default.
#define KELVARO_TUNABLE_FIELD(section, key, field, kind, def, range, meaning) \
  ::Kelvaro::TunableStorage<::Kelvaro::TunableType::kind>::type field = def;

// A registry row for a line whose field lives in `Values::owner` (the file's values struct and
// the member struct that carries the line's fields); for use inside a list of rows.
#define KELVARO_TUNABLE_ROW(Values, owner, section, key, field, kind, def, range, meaning) \
  ::Kelvaro::Tunable{                                                                      \
      #section,         #key,    ::Kelvaro::TunableType::kind,                             \
      ::Kelvaro::range, meaning, [](void* v) -> void* { return &static_cast<Values*>(v)->owner.field; }},

enum class Omitted { KeepsDefault, IsRefused };

// The same for a line whose field is a member of `Values` itself (a record such as a band).
#define KELVARO_TUNABLE_RECORD_ROW(Values, section, key, field, kind, def, range, meaning) \
  ::Kelvaro::Tunable{                                                                      \
      #section,         #key,    ::Kelvaro::TunableType::kind,                             \
      ::Kelvaro::range, meaning, [](void* v) -> void* { return &static_cast<Values*>(v)->field; }},

// Reads every section of `registry` that `root` holds into `values`, which holds the defaults
// beforehand. Refuses (json_data::Problem) a root or section that is not an object, an unknown
// section or key, a value of the wrong type or out of its range, and, with IsRefused, a
// section or value left out.
void ReadTunables(const nlohmann::json& root, std::span<const Tunable> registry, void* values,
                  Omitted omitted = Omitted::KeepsDefault);

// Reads the lines of `rows` that `object` holds (an object at `path`) into `values`; the
// object's other keys are the caller's. For files whose objects repeat (the band table's bands
// and ring groups), where ReadTunables' fixed sections do not fit.
void ReadFields(const nlohmann::json& object, const std::string& path, std::span<const Tunable> rows,
                void* values);
// "a, b, c": the keys of `rows`, for an unknown-key message.
std::string KeysOf(std::span<const Tunable> rows);

// The registry as a Markdown table (key, type, default, range, meaning), the defaults read from
// `defaults`, a values struct as constructed; nullptr: a file that states every value, whose
// table has no default column.
std::string TunablesTable(std::span<const Tunable> registry, const void* defaults);

}  // namespace Kelvaro
