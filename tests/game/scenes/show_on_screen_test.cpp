// The screen the game reports to the mesh cut: the first report sets it, later ones only make
// it finer, so a window that shrinks never has its meshes cut again.
#include <gtest/gtest.h>

#include "game/foundation/mesh_detail.h"
#include "game/scenes/game_scenes.h"

namespace game {
namespace {

TEST(ShowOnScreen, FirstReportSetsTheCutAndLaterOnesOnlyRefineIt) {
  namespace detail = Kelvaro::MeshDetail;
  ShowOnScreen(0, 0);  // a minimised window tells nothing
  EXPECT_DOUBLE_EQ(detail::ScreenShare(), 1.0);
  ShowOnScreen(540, 960);
  EXPECT_DOUBLE_EQ(detail::ScreenShare(), 0.5);
  ShowOnScreen(270, 480);
  EXPECT_DOUBLE_EQ(detail::ScreenShare(), 0.5);
  ShowOnScreen(810, 1440);
  EXPECT_DOUBLE_EQ(detail::ScreenShare(), 0.75);
  ShowOnScreen(0, 0);
  EXPECT_DOUBLE_EQ(detail::ScreenShare(), 0.75);
  detail::SetScreenShare(1.0);  // the phone's, as every other test expects
}

}  // namespace
}  // namespace game
