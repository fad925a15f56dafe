#include "app/run_options.h"
#include "app/session.h"

namespace app {

int Run(const RunOptions& options) {
  int status = 0;
  std::unique_ptr<Session> session = Session::Start(options, status);
  if (!session) return status;
  while (session->Frame()) {
  }
  return session->status();
}

}  // namespace app
