/*
 * Empties GL's pending error flags after a call and logs them by name, with a count per call name
 * that lasts the whole run, so the cap holds across frames.
 */
#include "engine/render/gl_check.h"

#include <string>
#include <unordered_map>

#include <GLES3/gl3.h>

#include "engine/core/log.h"

namespace engine::gl {
namespace {
// Enough to diagnose a problem, few enough that a per-frame fault stays readable.
constexpr int kMaxReportsPerCall = 5;

const char* ErrorName(GLenum e) {
  switch (e) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "unknown GL error";
  }
}
}  // namespace

bool Check(const char* call) {
  static std::unordered_map<std::string, int> reports;
  bool ok = true;
  // glGetError hands back one flag and clears it; any left pending would be blamed on the next
  // call checked.
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    ok = false;
    int& n = reports[call];
    // Counts 0 to 4 log the error, 5 logs the closing notice, and from 6 on nothing is logged,
    // though the result is still false.
    if (n < kMaxReportsPerCall)
      log::Error("{}: {} (0x{:04x})", call, ErrorName(e), static_cast<unsigned>(e));
    else if (n == kMaxReportsPerCall)
      log::Error("{}: further GL errors from this call are not reported", call);
    ++n;
  }
  return ok;
}

}  // namespace engine::gl
