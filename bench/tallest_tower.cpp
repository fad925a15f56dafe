/*
 * Sums the rings of each recipe in the level data and rewrites the largest so that chance cannot
 * change its size.
 */
#include "tallest_tower.h"

#include <fstream>
#include <iterator>

#ifndef VORLINTZ_SOURCE_DATA_DIR
#error "VORLINTZ_SOURCE_DATA_DIR must name the repository's data folder"
#endif

namespace bench {

// A file that cannot be opened gives an empty string, on which the JSON parse below throws.
std::string ReadDataFile(const std::string& name) {
  std::ifstream in(std::string(VORLINTZ_SOURCE_DATA_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

nlohmann::json TallestTowerTable(int& rings) {
  const nlohmann::json table = nlohmann::json::parse(ReadDataFile("levels.json"));
  nlohmann::json bestBand;
  nlohmann::json bestRecipe;
  rings = 0;
  for (const auto& band : table["bands"]) {
    for (const auto& recipe : band["recipes"]) {
      int n = 0;
      for (const auto& g : recipe) n += g.value("maxStackNumber", 20) - 1;
      // Strictly greater, so the first of equally tall recipes is kept.
      if (n > rings) {
        rings = n;
        bestBand = band;
        bestRecipe = recipe;
      }
    }
  }
  // A maximum of 8 gives a minimum of 7, the only count left below the exclusive bound.
  for (auto& g : bestRecipe) g["minStackNumber"] = g.value("maxStackNumber", 20) - 1;
  bestBand.erase("maxLevel");
  bestBand["minLevel"] = 1;
  bestBand["openEnded"] = true;
  bestBand["recipes"] = nlohmann::json::array({bestRecipe});
  return {{"bands", nlohmann::json::array({bestBand})}};
}

}  // namespace bench
