#include <cstdio>
#include <cstdlib>

#include "app/run_options.h"
#include "app/session.h"

namespace app {

int Run(const RunOptions& options) {
  int status = 0;
  std::unique_ptr<Session> session = Session::Start(options, status);
  if (!session) return status;
  while (session->Frame()) {
  }
  status = session->status();
#if defined(__SANITIZE_ADDRESS__)
  // Sanitizer builds take everything down piece by piece, so the leak check sees the
  // teardown's own faults.
  return status;
#else
  // The run is over and its files are closed: the process's exit takes the rest back at
  // once, where freeing the world, the GPU objects, the window and the drivers' own state
  // one by one would keep the player waiting for the window to go.
  session->Leave();
  std::fflush(nullptr);
  std::_Exit(status);
#endif
}

}  // namespace app
