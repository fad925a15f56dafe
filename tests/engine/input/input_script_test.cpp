/*
 * Checks the parser for timed input scripts and the player that carries them out. Parse turns text
 * into commands or fills in a ScriptError with a line and message. ScriptPlayer then takes the
 * commands, and each Poll with the current time performs those that have come due. Presses and
 * releases reach Input, while quitting, clicking a control and reporting a failure go through
 * hooks the caller supplies.
 */
#include "engine/input/input_script.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace {

struct BadScript {
  const char* text;
  // Counted from 1, with comment and blank lines included.
  int line;
  // A piece of the expected message; the rest of the wording is free to change.
  const char* message;
};

class InputScriptErrors : public ::testing::TestWithParam<BadScript> {};

TEST_P(InputScriptErrors, ReportsTheLineAndTheProblem) {
  engine::ScriptError error;
  EXPECT_FALSE(engine::InputScript::Parse(GetParam().text, error).has_value());
  EXPECT_EQ(error.line, GetParam().line);
  EXPECT_NE(error.message.find(GetParam().message), std::string::npos) << error.message;
}

// The nan and inf rows matter because a comparison with nan is false, so a plain range or order
// check could let it through. 1e999 is too large for a double. Coordinates must come as a pair,
// and 2 is out of range for x.
INSTANTIATE_TEST_SUITE_P(
    Table, InputScriptErrors,
    ::testing::Values(BadScript{"abc tap", 1, "not a time"},
                      BadScript{"# c\n\n1.0 jump", 3, "unknown command"},
                      BadScript{"1 tap 0.5", 1, "optional x y"}, BadScript{"1 tap 2 0.5", 1, "optional x y"},
                      BadScript{"1 release now", 1, "no arguments"}, BadScript{"1 click", 1, "exactly one"},
                      BadScript{"2 tap\n1 tap", 2, "time order"}, BadScript{"-1 quit", 1, "not a time"},
                      BadScript{"3", 1, "missing"}, BadScript{"nan tap", 1, "not a time"},
                      BadScript{"1 tap\n-nan tap", 2, "not a time"}, BadScript{"inf quit", 1, "not a time"},
                      BadScript{"1 tap nan nan", 1, "optional x y"},
                      BadScript{"1 press 0.5 inf", 1, "optional x y"},
                      BadScript{"1e999 tap", 1, "not a time"}));

// A megabyte-long token is named, not echoed whole.
TEST(InputScriptTest, ALongBadTokenIsQuotedCutShort) {
  // 1 << 20 is 1048576 sevens, and the x added below makes the 1048577 characters named in the
  // message.
  const std::string huge(1 << 20, '7');
  engine::ScriptError error;
  EXPECT_FALSE(engine::InputScript::Parse(huge + "x tap", error).has_value());
  EXPECT_NE(error.message.find("not a time"), std::string::npos) << error.message.substr(0, 200);
  EXPECT_NE(error.message.find("1048577 characters"), std::string::npos) << error.message.substr(0, 200);
  EXPECT_LT(error.message.size(), 200u);
}

TEST(InputScriptTest, ParsesEveryCommandWithCommentsAndDefaults) {
  engine::ScriptError error;
  auto s = engine::InputScript::Parse(
      "# warm-up\n0.5 press 0.25 0.75  # hold\n1 release\n1.5 tap\n2 back\n2 click Canvas/Home/Play\n"
      "3 screenshot a.png\n4 quit\n",
      error);
  ASSERT_TRUE(s.has_value()) << error.message;
  // The comment line yields no command, and the two commands at time 2 show that equal times are
  // allowed.
  ASSERT_EQ(s->commands().size(), 7u);
  EXPECT_EQ(s->commands()[0].point, glm::vec2(0.25f, 0.75f));
  EXPECT_EQ(s->commands()[0].line, 2);
  // A tap without coordinates lands in the middle of the screen.
  EXPECT_EQ(s->commands()[2].point, glm::vec2(0.5f, 0.5f));
  EXPECT_EQ(s->commands()[4].argument, "Canvas/Home/Play");
  EXPECT_EQ(s->commands()[6].kind, engine::ScriptCommand::Kind::Quit);
}

TEST(InputScriptTest, PlayerFeedsTheInputQueueOnTime) {
  engine::World world;
  engine::Input::SetScreenSize({100, 200});
  engine::ScriptError error;
  auto s = engine::InputScript::Parse("0.05 press 0.5 0.25\n0.1 release\n0.1 quit\n", error);
  ASSERT_TRUE(s.has_value());
  bool quit = false;
  engine::ScriptPlayer::Hooks hooks;
  hooks.quit = [&quit] { quit = true; };
  engine::ScriptPlayer player(std::move(*s), hooks);
  // The world's frames poll the player through this source, which refers to the local player. The
  // script runs on unscaled time.
  engine::Input::SetFrameSource([&player] { player.Poll(engine::Time::unscaledTime()); });
  world.Frame(0.02f);
  world.Frame(0.02f);
  // Only 0.04 s has passed, and the press is due at 0.05 s.
  EXPECT_FALSE(engine::Input::PointerHeld());
  world.Frame(0.02f);  // 0.06 s
  EXPECT_TRUE(engine::Input::PointerDown());
  // Script points are fractions of the screen: 0.5 of 100 and 0.25 of 200 both give 50.
  EXPECT_EQ(engine::Input::PointerPosition(), glm::vec2(50, 50));
  world.Frame(0.02f);
  world.Frame(0.02f);  // 0.1 s
  EXPECT_TRUE(engine::Input::PointerUp());
  // The release and the quit share the time 0.1, so one poll must perform both.
  EXPECT_TRUE(quit);
  EXPECT_TRUE(player.finished());
}

TEST(InputScriptTest, MissingControlIsReportedThroughTheFailHook) {
  engine::World world;
  engine::ScriptError error;
  auto s = engine::InputScript::Parse("0 click Canvas/Nope\n", error);
  ASSERT_TRUE(s.has_value());
  int failedLine = 0;
  engine::ScriptPlayer::Hooks hooks;
  // Returning false tells the player that the control was not found, which leads to the fail hook.
  hooks.click = [](const std::string&) { return false; };
  hooks.fail = [&failedLine](const engine::ScriptCommand& c, const std::string&) { failedLine = c.line; };
  engine::ScriptPlayer player(std::move(*s), hooks);
  // Polled directly, without a frame: a command at time 0 is already due at 0.0.
  player.Poll(0.0);
  EXPECT_EQ(failedLine, 1);
}

}  // namespace
