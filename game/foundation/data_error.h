#pragma once
// DataError: what is wrong with an authored data file — the file, where in it (a JSON path
// such as "bands[2].recipes[0][1].stackType", or "(root)" for the whole document) and the
// problem in words. Bad authored data refuses to start the game, so this one message is all
// the designer gets: it must say exactly what to fix.
#include <string>

namespace Kelvaro {

struct DataError {
  std::string file;
  std::string path;
  std::string problem;

  std::string Message() const { return file + ": " + path + ": " + problem; }
};

}  // namespace Kelvaro
