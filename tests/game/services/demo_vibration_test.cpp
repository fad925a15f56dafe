// Vibration: the player's setting gates the game's pulses, the presets and their waveforms,
// and what the facility hands on and writes to the trace.
#include "game/services/demo_vibration.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/storage/prefs_store.h"
#include "game/ball/player_controller.h"
#include "game/foundation/player_prefs_controller.h"
#include "platform/vibration.h"
#include "platform/vibration_desktop.h"
#include "platform/vibration_scripted.h"

namespace {

using platform::Vibration;
using platform::VibrationScripted;
using Kind = VibrationScripted::Request::Kind;

// Gives each test empty preferences in memory and a scripted facility that records requests
// instead of shaking a device. Calls go from the component through Vibration to that recorder, and
// the tests read them there.
class VibrationTest : public ::testing::Test {
 protected:
  VibrationTest() {
    engine::Prefs::Install(engine::PrefsStore::OpenInMemory());
    auto facility = std::make_unique<VibrationScripted>();
    // Taken before the move, which leaves the unique pointer empty. The facility belongs to
    // Vibration afterwards, and this pointer is good only while it stays installed.
    scripted = facility.get();
    Vibration::Install(std::move(facility));
    vibration = world.CreateNode("Vibration")->AddComponent<DemoVibration>();
  }
  // The installed facility is shared by the whole process, so it is taken out here and the next
  // test cannot meet an old one. This runs before the world is destroyed, so nothing may use
  // scripted during that teardown.
  ~VibrationTest() override { Vibration::Install(nullptr); }

  engine::World world;
  VibrationScripted* scripted = nullptr;
  DemoVibration* vibration = nullptr;
};

struct SettingCase {
  const char* name;
  int stored;  // -1: no key
  // Whether the pulse is expected to reach the facility at all.
  bool vibrates;
};

class VibrationSettingTest : public VibrationTest, public ::testing::WithParamInterface<SettingCase> {};

// A negative stored value writes no key, which leaves the setting truly absent. When the pulse is
// let through, it has to arrive with its length unchanged and the default amplitude. When it is
// not, nothing at all may arrive.
TEST_P(VibrationSettingTest, TheSettingDecidesWhetherAGamePulseIsFelt) {
  if (GetParam().stored >= 0) engine::Prefs::SetInt(PlayerPrefsController::Vibration_PPK, GetParam().stored);
  vibration->SingleVibration(40);
  if (GetParam().vibrates) {
    ASSERT_EQ(scripted->requests().size(), 1u);
    EXPECT_EQ(scripted->requests()[0].kind, Kind::Pulse);
    EXPECT_EQ(scripted->requests()[0].durations, std::vector<int64_t>{40});
    EXPECT_EQ(scripted->requests()[0].amplitudes, std::vector<int>{Vibration::kDefaultAmplitude});
  } else {
    EXPECT_TRUE(scripted->requests().empty());
  }
}

// Only the exact value 1 switches vibration on. A missing key counts as off, and so does 2.
INSTANTIATE_TEST_SUITE_P(Settings, VibrationSettingTest,
                         ::testing::Values(SettingCase{"On", 1, true}, SettingCase{"Off", 0, false},
                                           SettingCase{"Absent", -1, false},
                                           SettingCase{"OtherValue", 2, false}),
                         [](const ::testing::TestParamInfo<SettingCase>& p) {
                           return std::string(p.param.name);
                         });

// The ball asks for its pulses on a class-wide event; the component answers while enabled,
// through the same setting as the game's own pulses.
TEST_F(VibrationTest, TheBallsRequestsArePulsedWhileTheComponentIsEnabled) {
  // The setting is on for both requests, so the missing second pulse can only come from the
  // component being switched off.
  engine::Prefs::SetInt(PlayerPrefsController::Vibration_PPK, 1);
  PlayerController::VibrationAsked.Raise(PlayerController::kJumpVibration);
  // Switching off the node has to end the listening, as the event belongs to the class and would
  // go on calling.
  vibration->node()->SetActive(false);
  PlayerController::VibrationAsked.Raise(PlayerController::kDeathVibration);
  ASSERT_EQ(scripted->requests().size(), 1u);
  EXPECT_EQ(scripted->requests()[0].durations, std::vector<int64_t>{PlayerController::kJumpVibration});
}

// An absent setting means no vibration, so the pulse gets through only because the preferences
// component has started and stored its default. The frame gives it that start, and without it the
// list would be empty.
TEST_F(VibrationTest, AFreshInstallVibratesOnceTheFacadeHasStarted) {
  world.CreateNode("PlayerPrefs")->AddComponent<PlayerPrefsController>();
  world.Frame(1.0f / 60.0f);
  vibration->SingleVibration(18);
  EXPECT_EQ(scripted->pulses(), std::vector<int64_t>{18});
}

// The setting is the only gate. A length of 0 is passed along and not dropped on the way.
TEST_F(VibrationTest, AZeroLengthPulseIsHandedOn) {
  engine::Prefs::SetInt(PlayerPrefsController::Vibration_PPK, 1);
  vibration->SingleVibration(0);
  EXPECT_EQ(scripted->pulses(), std::vector<int64_t>{0});
}

// The setting is off, so a preset that went through the gate would be missing from the lists. Both
// lists are in the order of the calls: the weak short pulse has amplitude 50, the long strong one
// 250, and the other three use the default.
TEST_F(VibrationTest, ThePresetsVibrateWhateverTheSetting) {
  engine::Prefs::SetInt(PlayerPrefsController::Vibration_PPK, 0);
  vibration->Single();
  vibration->SingleShortWeak();
  vibration->SingleShortWeakest();
  vibration->SingleShortJumpWeak();
  vibration->SingleLongStrong();
  EXPECT_EQ(scripted->pulses(), (std::vector<int64_t>{100, 50, 12, 30, 1000}));
  std::vector<int> amplitudes;
  for (const auto& r : scripted->requests()) amplitudes.push_back(r.amplitudes.front());
  const int d = Vibration::kDefaultAmplitude;
  EXPECT_EQ(amplitudes, (std::vector<int>{d, 50, d, d, 250}));
}

// Durations and amplitudes pair up by position, and an amplitude of 0 is a pause. The first
// pattern is 50 ms on, 100 off, 150 on, 10 off and 50 on. The second ends with a full second at
// the faint amplitude of 10.
TEST_F(VibrationTest, ThePatternsAreHandedOnAsWaveforms) {
  vibration->PatternOne();
  vibration->PatternTwo();
  ASSERT_EQ(scripted->requests().size(), 2u);
  EXPECT_EQ(scripted->requests()[0].kind, Kind::Waveform);
  EXPECT_EQ(scripted->requests()[0].durations, (std::vector<int64_t>{50, 100, 150, 10, 50}));
  EXPECT_EQ(scripted->requests()[0].amplitudes, (std::vector<int>{50, 0, 50, 0, 50}));
  EXPECT_EQ(scripted->requests()[1].durations, (std::vector<int64_t>{50, 500, 150, 10, 50, 1000}));
  EXPECT_EQ(scripted->requests()[1].amplitudes, (std::vector<int>{50, 0, 150, 0, 50, 10}));
}

// One double beat has four segments: 100 + 360 + 100 + 600 = 1160 ms. A hundred of them make 400
// segments and 116000 ms.
TEST_F(VibrationTest, TheHeartBeatIsAHundredDoubleBeatsOfAlmostTwoMinutes) {
  vibration->HeartBeat();
  ASSERT_EQ(scripted->requests().size(), 1u);
  const auto& beat = scripted->requests()[0];
  ASSERT_EQ(beat.durations.size(), 400u);
  ASSERT_EQ(beat.amplitudes.size(), 400u);
  EXPECT_EQ(std::accumulate(beat.durations.begin(), beat.durations.end(), int64_t{0}), 116000);
  // Steps through the list a beat at a time, so a single wrong segment is found even if the total
  // happens to be right.
  for (std::size_t i = 0; i < beat.durations.size(); i += 4) {
    EXPECT_EQ((std::vector<int64_t>(beat.durations.begin() + static_cast<std::ptrdiff_t>(i),
                                    beat.durations.begin() + static_cast<std::ptrdiff_t>(i + 4))),
              (std::vector<int64_t>{100, 360, 100, 600}));
    EXPECT_EQ((std::vector<int>(beat.amplitudes.begin() + static_cast<std::ptrdiff_t>(i),
                                beat.amplitudes.begin() + static_cast<std::ptrdiff_t>(i + 4))),
              (std::vector<int>{100, 0, 100, 0}));
  }
}

// No setting is stored here, so stopping a vibration does not depend on it.
TEST_F(VibrationTest, CancelReachesTheFacility) {
  vibration->Cancel();
  ASSERT_EQ(scripted->requests().size(), 1u);
  EXPECT_EQ(scripted->requests()[0].kind, Kind::Cancel);
}

TEST_F(VibrationTest, AWaveformWithoutOneAmplitudePerDurationIsRefused) {
  std::vector<std::string> errors;
  // The sink holds a reference to the local list, so it has to be replaced before the test
  // returns.
  engine::log::SetSink([&](engine::log::Level level, std::string_view m) {
    if (level >= engine::log::Level::Error) errors.emplace_back(m);
  });
  const std::vector<int64_t> durations{10, 20, 30};
  const std::vector<int> amplitudes{10, 20};
  Vibration::Get().VibrateWaveform(durations, amplitudes);
  engine::log::SetSink({});
  // The whole request is refused. It is not cut down to the two segments that do have an
  // amplitude, and the error names both counts.
  EXPECT_TRUE(scripted->requests().empty());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("3 durations, 2 amplitudes"), std::string::npos) << errors[0];
}

// The limits are applied in Vibration, so a facility can count on them: a length of -5 becomes 0,
// an amplitude of 900 the maximum, and one of -20 becomes 0.
TEST_F(VibrationTest, OutOfRangeRequestsAreClampedBeforeTheFacilitySeesThem) {
  Vibration::Get().Vibrate(-5, 900);
  Vibration::Get().Vibrate(10, -20);
  ASSERT_EQ(scripted->requests().size(), 2u);
  EXPECT_EQ(scripted->requests()[0].durations.front(), 0);
  EXPECT_EQ(scripted->requests()[0].amplitudes.front(), Vibration::kMaxAmplitude);
  EXPECT_EQ(scripted->requests()[1].amplitudes.front(), 0);
}

TEST_F(VibrationTest, EveryPulseAndWaveformGoesToTheTrace) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "vorlintz_vibration_trace.jsonl";
  ASSERT_TRUE(engine::Trace::Open(file));
  engine::Prefs::SetInt(PlayerPrefsController::Vibration_PPK, 1);
  vibration->SingleVibration(40);
  vibration->PatternOne();
  engine::Prefs::SetInt(PlayerPrefsController::Vibration_PPK, 0);
  vibration->SingleVibration(14);  // not felt, so not traced
  // Closed before the file is read, so that both lines are complete on disk.
  engine::Trace::Close();
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::filesystem::remove(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(R"("ev":"vibrate","ms":40)"), std::string::npos) << lines[0];
  // A waveform is traced as one line with its total length, pauses included: 50 + 100 + 150 + 10 +
  // 50 = 360 ms in 5 segments.
  EXPECT_NE(lines[1].find(R"("ev":"vibrate","ms":360,"segments":5)"), std::string::npos) << lines[1];
}

struct StrengthCase {
  // The amplitude as a caller passes it, which may lie above the range.
  int amplitude;
  float strength;
};

// Strength is the amplitude divided by 255, so 51 gives 0.2, and 400 is held at 1. The default
// amplitude is a case of its own with a fixed strength. The comparison allows for float rounding,
// as 0.2 has no exact value.
TEST(VibrationDesktopTest, AmplitudesMapOntoRumbleStrengths) {
  for (const StrengthCase c :
       {StrengthCase{Vibration::kDefaultAmplitude, platform::VibrationDesktop::kDefaultStrength},
        StrengthCase{0, 0.0f}, StrengthCase{51, 0.2f}, StrengthCase{255, 1.0f}, StrengthCase{400, 1.0f}}) {
    EXPECT_FLOAT_EQ(platform::VibrationDesktop::StrengthFor(c.amplitude), c.strength) << c.amplitude;
  }
}

}  // namespace
