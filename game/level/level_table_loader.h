#pragma once
// LevelTableLoader: reads the band table (data/levels.json) and checks it before the game
// starts — types, ranges, known shape names, deadly indices that exist on their shape, recipe
// and group presence, minStackNumber <= maxStackNumber, and that every level from 1 up is in
// some band (the last band open-ended). Omitted values take the records' defaults. Stateless.
//
// Document shape:
//   {"bands": [{"name": "...", "minLevel": 1, "maxLevel": 5,   (or "openEnded": true)
//               "backgroundTopColor": "#RRGGBB", ..., "minCenterPillarRotatingSpeed": 30, ...,
//               "recipes": [[{"stackType": "STACK_8_PARTS", "minStackNumber": 8, ...}, ...]]}]}
#include <filesystem>
#include <optional>
#include <string_view>

#include "game/foundation/data_error.h"
#include "game/level/level_config.h"

namespace Kelvaro {

class LevelTableLoader {
 public:
  // The first problem found fills `error`, naming `file` as the designer knows it.
  static std::optional<LevelTable> LoadFile(const std::filesystem::path& file, DataError& error);
  // The same for text already in memory; `fileName` is what the message calls it.
  static std::optional<LevelTable> LoadText(std::string_view text, std::string_view fileName,
                                            DataError& error);
};

}  // namespace Kelvaro
