#pragma once
// GL error checks for the GL backend: every GL call that can fail is followed by one of
// these, which names the call in the log. GL headers stay inside the backend's files.
namespace engine::gl {

// Logs each pending GL error as "<call>: GL_INVALID_..." and returns false if there was one.
// Repeated reports of the same call are capped, so a broken frame cannot flood the log.
bool Check(const char* call);

}  // namespace engine::gl
