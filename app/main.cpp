/*
 * Tunes the allocator first, then runs the game unless parsing returns a status.
 */
#include "app/run_options.h"
#include "engine/core/process_memory.h"

int main(int argc, char** argv) {
  engine::memory::TuneAllocator();
  app::RunOptions options;
  if (auto status = app::ParseCommandLine(argc, argv, options)) return *status;
  return app::Run(options);
}
