#include "app/run_options.h"

int main(int argc, char** argv) {
  app::RunOptions options;
  if (auto status = app::ParseCommandLine(argc, argv, options)) return *status;
  return app::Run(options);
}
