// docs/tunables.md is generated from the registries; this fails when the committed table no
// longer says what the code declares.
#include "game/scenes/tunables_document.h"

#include <string>

#include <gtest/gtest.h>

#include "game/foundation/json_data.h"

#ifndef VORLINTZ_SOURCE_DOCS_DIR
#error "VORLINTZ_SOURCE_DOCS_DIR must name the repository's docs folder"
#endif

namespace {

TEST(TunablesDocumentTest, TheCommittedTableIsUpToDate) {
  std::string committed;
  Kelvaro::DataError error;
  ASSERT_TRUE(Kelvaro::json_data::ReadFile(VORLINTZ_SOURCE_DOCS_DIR "/tunables.md", committed, error))
      << error.Message();
  EXPECT_EQ(committed, game::TunablesDocument())
      << "docs/tunables.md is out of date: run build/ci/bin/vorlintz --print-tunables > docs/tunables.md";
}

}  // namespace
