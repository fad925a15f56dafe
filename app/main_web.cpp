// The browser's entry point. main sets the session up and returns; the browser then calls
// Step once per animation frame. Nothing may live on main's stack: it is gone by the first
// frame, so the session is owned by the loop itself.
#include <exception>
#include <memory>

#include <emscripten.h>

#include "app/run_options.h"
#include "app/session.h"
#include "engine/core/log.h"
#include "platform/web/browser_page.h"

namespace {

void End(app::Session* session, int status) {
  emscripten_cancel_main_loop();
  delete session;
  platform::web::ReportExit(status);
}

void Step(void* arg) {
  auto* session = static_cast<app::Session*>(arg);
  try {
    if (session->Frame()) return;
  } catch (const std::exception& e) {
    // On the desktop an escaping exception ends the process with its message; here it would
    // leave a frozen page, so it ends the run the same way a failed start does.
    engine::log::Error("{}", e.what());
    End(session, 1);
    return;
  }
  End(session, session->status());
}

}  // namespace

int main(int argc, char** argv) {
  app::RunOptions options;
  if (auto status = app::ParseCommandLine(argc, argv, options)) {
    platform::web::ReportExit(*status);
    return *status;
  }
  int status = 0;
  std::unique_ptr<app::Session> session;
  try {
    session = app::Session::Start(options, status);
  } catch (const std::exception& e) {
    engine::log::Error("{}", e.what());
    status = 1;
  }
  if (!session) {
    platform::web::ReportExit(status);
    return status;
  }
  // 0 fps: the browser's animation frames set the pace (vsync). No simulated infinite loop:
  // main returns and the runtime stays alive for the loop.
  emscripten_set_main_loop_arg(&Step, session.release(), 0, false);
  return 0;
}
