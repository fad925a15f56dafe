#pragma once
// The shipped band table's tallest recipe as a one-band table that always draws its largest
// counts (each group's exclusive upper bound less one), with that band's colours and pillar:
// the heaviest level the game can build, for the benchmarks that build or play it.
#include <string>

#include <nlohmann/json.hpp>

namespace bench {

// A file of the repository's data folder, as text.
std::string ReadDataFile(const std::string& name);
// The one-band table; `rings` receives the tower's ring count.
nlohmann::json TallestTowerTable(int& rings);

}  // namespace bench
