/*
 * Moves authored values between JSON, a values struct known only as void* and the docs table,
 * driven by rows of Tunable. ReadTunables checks the root, then one section at a time, and hands
 * each value found to ReadOne, which picks the reader by the row's type and stores the result
 * through the row's place function. ReadFields does the same for a single object without sections.
 * TunablesTable goes the other way, using the same place functions to print the defaults.
 */
#include "game/foundation/tunable.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Kelvaro {
namespace {

using Json = nlohmann::json;
using namespace json_data;

// Lists each section once, in order of first appearance, even when its rows are not adjacent. The
// views refer to the registry's own strings.
std::vector<std::string_view> Sections(std::span<const Tunable> registry) {
  std::vector<std::string_view> sections;
  for (const Tunable& t : registry)
    if (std::find(sections.begin(), sections.end(), t.section) == sections.end())
      sections.push_back(t.section);
  return sections;
}

// T must be the TunableStorage type of t.type, and values the struct that the row's place function
// casts to; neither cast is checked.
template <class T>
T& At(const Tunable& t, void* values) {
  return *static_cast<T*>(t.place(values));
}
template <class T>
const T& At(const Tunable& t, const void* values) {
  return *static_cast<const T*>(t.place(const_cast<void*>(values)));
}

void ReadOne(const Json& j, const std::string& path, const Tunable& t, void* values) {
  switch (t.type) {
    case TunableType::Integer: At<int>(t, values) = ReadInteger(j, path, t.range); return;
    case TunableType::Number: At<float>(t, values) = ReadNumber(j, path, t.range); return;
    case TunableType::Switch: At<bool>(t, values) = ReadSwitch(j, path); return;
    case TunableType::Vector3: At<glm::vec3>(t, values) = ReadVector3(j, path, t.range); return;
    case TunableType::Color: At<glm::vec4>(t, values) = ReadColor(j, path); return;
    case TunableType::Text: At<std::string>(t, values) = ReadText(j, path, t.range); return;
    case TunableType::Link: At<std::string>(t, values) = ReadLink(j, path, t.range); return;
  }
}

// An unescaped bar would end the Markdown cell early: a|b becomes a\|b.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '|') out += '\\';
    out += c;
  }
  return out;
}

std::string TypeText(TunableType type) {
  switch (type) {
    case TunableType::Integer: return "integer";
    case TunableType::Number: return "number";
    case TunableType::Switch: return "true or false";
    case TunableType::Vector3: return "[x, y, z]";
    case TunableType::Color: return "colour";
    case TunableType::Text: return "text";
    case TunableType::Link: return "web link";
  }
  return {};
}

// A plain {} prints the shortest digits that read back as the same float, so 0.3f shows as 0.3.
std::string DefaultText(const Tunable& t, const void* values) {
  switch (t.type) {
    case TunableType::Integer: return fmt::format("{}", At<int>(t, values));
    case TunableType::Number: return fmt::format("{}", At<float>(t, values));
    case TunableType::Switch: return At<bool>(t, values) ? "true" : "false";
    case TunableType::Vector3: {
      const glm::vec3& v = At<glm::vec3>(t, values);
      return fmt::format("[{}, {}, {}]", v.x, v.y, v.z);
    }
    case TunableType::Color: {
      const glm::vec4& c = At<glm::vec4>(t, values);
      return fmt::format("[{}, {}, {}, {}]", c.r, c.g, c.b, c.a);
    }
    case TunableType::Text:
    case TunableType::Link: return fmt::format("\"{}\"", At<std::string>(t, values));
  }
  return {};
}

std::string RangeText(const Tunable& t) {
  switch (t.type) {
    case TunableType::Integer:
    case TunableType::Number: return t.range.Describe();
    case TunableType::Vector3: return "each " + t.range.Describe();
    case TunableType::Text:
    case TunableType::Link: return t.range.Describe() + " characters";
    case TunableType::Color: return "\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)], each from 0 to 1";
    case TunableType::Switch: return "";
  }
  return {};
}

}  // namespace

// Values are stored as they are read, so a refusal part-way leaves the earlier ones already
// overwritten in the caller's struct.
void ReadTunables(const Json& root, std::span<const Tunable> registry, void* values, Omitted omitted) {
  RequireObject(root, "(root)");
  const std::vector<std::string_view> sections = Sections(registry);
  std::string sectionList;
  for (std::string_view s : sections) sectionList += (sectionList.empty() ? "" : ", ") + std::string(s);
  // Unknown names are checked before absent ones, so under IsRefused a misspelt "bal" is reported
  // as unknown rather than "ball" as missing.
  RequireKnownKeys(
      root, "",
      [&](std::string_view key) {
        return std::find(sections.begin(), sections.end(), key) != sections.end();
      },
      sectionList);
  for (std::string_view section : sections) {
    const Json* s = Find(root, section);
    if (!s && omitted == Omitted::IsRefused)
      Fail(std::string(section), "missing: this file states every value");
    if (!s) continue;
    const std::string sectionPath(section);
    RequireObject(*s, sectionPath);
    std::string keyList;
    for (const Tunable& t : registry)
      if (t.section == section) keyList += (keyList.empty() ? "" : ", ") + std::string(t.key);
    // A key must match within its own section: one registered only under camera is still refused
    // under ball.
    RequireKnownKeys(
        *s, sectionPath,
        [&](std::string_view key) {
          return std::any_of(registry.begin(), registry.end(),
                             [&](const Tunable& t) { return t.section == section && t.key == key; });
        },
        keyList);
    // Going by registry order rather than file order makes the first bad value reported
    // independent of how the file is arranged.
    for (const Tunable& t : registry) {
      if (t.section != section) continue;
      if (const Json* v = Find(*s, t.key))
        ReadOne(*v, Key(section, t.key), t, values);
      else if (omitted == Omitted::IsRefused)
        Fail(Key(section, t.key), "missing: this file states every value");
    }
  }
}

// The rows' section is not used here, and an absent key keeps its value. Unknown keys pass
// unnoticed, so a caller that wants them refused has to check for them.
void ReadFields(const Json& object, const std::string& path, std::span<const Tunable> rows, void* values) {
  for (const Tunable& t : rows)
    if (const Json* v = Find(object, t.key)) ReadOne(*v, Key(path, t.key), t, values);
}

std::string KeysOf(std::span<const Tunable> rows) {
  std::string list;
  for (const Tunable& t : rows) list += (list.empty() ? "" : ", ") + std::string(t.key);
  return list;
}

std::string TunablesTable(std::span<const Tunable> registry, const void* defaults) {
  std::string out = defaults ? "| Key | Type | Default | Range | Meaning |\n|---|---|---|---|---|\n"
                             : "| Key | Type | Range | Meaning |\n|---|---|---|---|\n";
  for (const Tunable& t : registry) {
    out += fmt::format("| `{}.{}` | {} | ", t.section, t.key, TypeText(t.type));
    // This null test must agree with the one that chose the header, or the rows would have a
    // different number of cells from it.
    if (defaults) out += Escaped(DefaultText(t, defaults)) + " | ";
    out += fmt::format("{} | {} |\n", RangeText(t), Escaped(t.meaning));
  }
  return out;
}

}  // namespace Kelvaro
