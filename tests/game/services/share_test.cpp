// Sharing: the share-sheet texts, the two web links and their encoding, the native request's
// checks, and the capture-and-share of the share button, with a renderer whose frame can be
// read (or refuses to be) and a share sheet that records what it was handed.
#include <ctime>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../screens/flow_fixture.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_backend.h"
#include "engine/render/renderer.h"
#include "engine/storage/prefs_store.h"
#include "game/foundation/player_prefs_controller.h"
#include "game/foundation/settings.h"
#include "game/level/ingame_manager.h"
#include "game/services/native_share_manager.h"
#include "game/services/share_manager.h"
#include "game/services/share_screen_shot.h"
#include "platform/share_sheet_desktop.h"
#include "tests/engine/storage/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::ShareSheet;
using platform::ShareSheetScripted;

// A frame of a few pixels that can be read back, unless the test says it cannot.
class PictureBackend : public engine::RenderBackend {
 public:
  bool readable = true;
  // Changes only the picture that is read back; the reported drawable size stays 4 by 2.
  int width = 4;
  const char* name() const override { return "picture"; }
  glm::ivec2 drawableSize() const override { return {4, 2}; }
  glm::ivec2 windowSize() const override { return {4, 2}; }
  void Submit(const engine::RenderFrame&) override {}
  bool ReadPixels(engine::PixelImage& out) override {
    // Returns before out is touched, so a refused read leaves the caller's image as it was.
    if (!readable) return false;
    out.width = width;
    out.height = 2;
    out.rgba.clear();
    // Red rises by 29 from pixel to pixel: 0, 29 and so on up to 203 for the 8 pixels of the usual
    // frame. At width 8 there are 16 pixels and the cast wraps, the last one being 435 - 256 =
    // 179.
    for (int i = 0; i < width * 2; ++i)
      out.rgba.insert(out.rgba.end(), {static_cast<uint8_t>(i * 29), 90, 200, 255});
    return true;
  }
};

// Takes over the log for its lifetime and sorts errors from warnings; messages of other levels are
// dropped. The texts are copied, as the sink only receives views.
struct Logged {
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  Logged() {
    engine::log::SetSink([this](engine::log::Level level, std::string_view message) {
      if (level == engine::log::Level::Error) errors.emplace_back(message);
      if (level == engine::log::Level::Warn) warnings.emplace_back(message);
    });
  }
  ~Logged() { engine::log::SetSink({}); }
  // The sink holds this object's address, so a copy would not receive any messages, and its
  // destructor would take the sink away from the original.
  Logged(const Logged&) = delete;
  Logged& operator=(const Logged&) = delete;
};

// The query of a link as (key, decoded value) pairs, in order.
std::vector<std::pair<std::string, std::string>> Query(const std::string& link) {
  std::vector<std::pair<std::string, std::string>> out;
  const size_t start = link.find('?');
  if (start == std::string::npos) return out;
  std::string query = link.substr(start + 1);
  size_t at = 0;
  // The comparison includes the size itself, so a link that ends in '&' gives a last empty pair
  // instead of hiding it. After the last pair at becomes size + 1 and the loop ends.
  while (at <= query.size()) {
    const size_t end = std::min(query.find('&', at), query.size());
    const std::string pair = query.substr(at, end - at);
    // Only the first '=' splits, so a raw '=' inside a value stays part of it. Without one the
    // value is empty and the whole piece is the key.
    const size_t eq = pair.find('=');
    std::string value;
    const std::string raw = eq == std::string::npos ? "" : pair.substr(eq + 1);
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '+') {
        value += ' ';
      } else if (raw[i] == '%' && i + 2 < raw.size()) {
        // The two digits after '%' are read as hexadecimal: "%21" gives 33, which is '!'. A '%'
        // with fewer than two characters behind it is kept as it stands.
        value += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        value += raw[i];
      }
    }
    out.emplace_back(pair.substr(0, eq), value);
    at = end + 1;
  }
  return out;
}

// The order is kept, so comparing the result also fixes the sequence of the parameters.
std::vector<std::string> Keys(const std::vector<std::pair<std::string, std::string>>& query) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : query) keys.push_back(k);
  return keys;
}

// Empty lines count, also at the end: "a\n" gives "a" and an empty line, and a text without a line
// break gives one line. A stray break in a shared text therefore shows.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(text.substr(at, nl - at));
  lines.push_back(text.substr(at));
  return lines;
}

class ShareTest : public ::testing::Test {
 protected:
  // MakeBackend runs in the initializer list and sets backend on the way, which works because
  // backend is declared before renderer.
  ShareTest() : renderer(MakeBackend()) {
    engine::Prefs::Install(engine::PrefsStore::OpenInMemory());
    engine::SetAppDataFolder(folder.path());
    auto sheet = std::make_unique<ShareSheetScripted>();
    shared = sheet.get();
    ShareSheet::Install(std::move(sheet));
    world.AddSubsystem(&renderer);
    engine::Node* n = world.CreateNode("Sharing");
    manager = n->AddComponent<Durnwick::ShareManager>();
    // The game's own texts, as the interface hands them over; the links are the test's.
    Kelvaro::DataError error;
    const auto settings = game::LoadSettings(VORLINTZ_SOURCE_DATA_DIR "/settings.json", error);
    EXPECT_TRUE(settings.has_value()) << error.Message();
    // Loaded first, so that the test's own links below replace those of the file while the texts
    // remain the game's.
    if (settings) manager->UseSettings(*settings);
    manager->twitterAddress = "https://twitter.example/intent/tweet";
    manager->feedAddress = "https://facebook.example/dialog/feed";
    manager->fbAppID = "12345";
    manager->appUrl = "https://store.example/game?id=a.b";
    manager->pictureUrl = "";
    manager->SetAppUrl(manager->appUrl);
    screenShot = n->AddComponent<ShareScreenShot>();
    screenShot->storeLink = "https://store.example/game";
    Frame();
  }
  // Both settings are global, so they are cleared here for the next test; the temporary folder
  // goes only afterwards, with the members.
  ~ShareTest() override {
    ShareSheet::Install(nullptr);
    engine::SetAppDataFolder({});
  }
  std::unique_ptr<engine::RenderBackend> MakeBackend() {
    auto b = std::make_unique<PictureBackend>();
    backend = b.get();
    return b;
  }
  void Frame() { world.Frame(1.0f / 60.0f); }
  std::vector<fs::path> Pngs() {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder.path()))
      if (e.path().extension() == ".png") out.push_back(e.path());
    return out;
  }

  engine::TempFolder folder;
  // Must stay above renderer. Declared below it, the nullptr here would be applied after
  // MakeBackend had stored the pointer and would wipe it out.
  PictureBackend* backend = nullptr;
  engine::Renderer renderer;
  // Holds the renderer's address as a subsystem, so it is declared after the renderer and
  // destroyed before it.
  engine::World world;
  ShareSheetScripted* shared = nullptr;
  Durnwick::ShareManager* manager = nullptr;
  ShareScreenShot* screenShot = nullptr;
  // Already listening when the constructor body runs, so errors during the setup count too, and
  // the tests that expect exactly one error depend on a quiet setup.
  Logged logged;
};

TEST_F(ShareTest, OnLevelSevenTheButtonSharesANewPictureWithFiveLines) {
  engine::Prefs::SetInt(PlayerPrefsKey::SAVED_LEVEL_PPK, 7);
  screenShot->ShareScreen();
  screenShot->ShareScreen();  // the same frame: one capture only
  // The press only marks the capture as pending; the picture is taken and shared in the next
  // frame.
  EXPECT_TRUE(screenShot->isProcessing);
  Frame();
  EXPECT_FALSE(screenShot->isProcessing);
  ASSERT_EQ(shared->requests().size(), 1u);
  const platform::ShareRequest& r = shared->requests()[0];
  EXPECT_EQ(r.title, "Vorlintz 3D");
  EXPECT_EQ(Lines(r.text),
            (std::vector<std::string>{"Vorlintz 3D", "I'm on level 7", "Can you Beat my score??",
                                      "Get Vorlintz 3D: ", "https://store.example/game"}));
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_TRUE(std::regex_match(fs::path(r.files[0]).filename().string(),
                               std::regex(R"(\d{4}-\d{2}-\d{2}-\d{6}\.png)")))
      << r.files[0];
  // The picture lies directly in the app's data folder, which is the temporary one here.
  EXPECT_EQ(fs::path(r.files[0]).parent_path(), folder.path());
  EXPECT_TRUE(fs::exists(r.files[0]));

  // The next share is a request of its own: the earlier picture does not travel along.
  screenShot->ShareScreen();
  Frame();
  ASSERT_EQ(shared->requests().size(), 2u);
  EXPECT_EQ(shared->requests()[1].files.size(), 1u);
}

TEST(ShareScreenShotNameTest, IsTheLocalTimeWithSecondsRunTogether) {
  std::tm at{};
  // std::tm counts years from 1900 and months from 0, so a month of 2 is March.
  at.tm_year = 2026 - 1900;
  at.tm_mon = 2;
  at.tm_mday = 9;
  at.tm_hour = 14;
  at.tm_min = 15;
  at.tm_sec = 2;
  // Lets mktime find out whether daylight saving time applies. Building the time and naming the
  // file both use local time, so the expected name does not depend on the machine's zone.
  at.tm_isdst = -1;
  EXPECT_EQ(ShareScreenShot::FileNameFor(std::mktime(&at)), "2026-03-09-141502.png");
}

TEST_F(ShareTest, TwoSharesInTheSameSecondWriteOneFileTheSecondReplacingTheFirst) {
  // A clock that stands still gives both shares the same name without relying on how fast the test
  // runs.
  screenShot->clock = [] { return std::time_t{1'741'529'702}; };
  screenShot->ShareScreen();
  Frame();
  // Read before the second share, which writes to the same path.
  const uintmax_t first = fs::file_size(shared->requests().at(0).files.at(0));
  backend->width = 8;  // a bigger frame makes a bigger file
  screenShot->ShareScreen();
  Frame();
  ASSERT_EQ(shared->requests().size(), 2u);
  EXPECT_EQ(shared->requests()[0].files, shared->requests()[1].files);
  EXPECT_EQ(Pngs().size(), 1u);
  // One file with a new size means that the second picture really replaced the first; a skipped
  // write would also have left one file.
  EXPECT_NE(fs::file_size(shared->requests()[1].files.at(0)), first);
}

// What goes wrong inside the capture-and-share; each must leave the button usable.
struct FailureCase {
  const char* name;
  // Each row breaks one of the two conditions and leaves the other intact, so the error can be put
  // down to one cause.
  bool readable;
  bool writableFolder;
};

class ShareFailureTest : public ShareTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ShareFailureTest, IsLoggedOnceAndTheNextShareWorks) {
  backend->readable = GetParam().readable;
  // Two folders above the target are missing as well, so the picture cannot be written there.
  if (!GetParam().writableFolder) engine::SetAppDataFolder(folder.path() / "no" / "such" / "folder");
  screenShot->ShareScreen();
  Frame();
  // If the flag stayed set after a failure, later presses would be taken for repeats of a capture
  // still under way.
  EXPECT_FALSE(screenShot->isProcessing);
  EXPECT_TRUE(shared->requests().empty());
  ASSERT_EQ(logged.errors.size(), 1u);
  EXPECT_NE(logged.errors[0].find("share"), std::string::npos);

  backend->readable = true;
  engine::SetAppDataFolder(folder.path());
  screenShot->ShareScreen();
  Frame();
  // Exactly one: the failed share is not sent after the fact once things work again.
  EXPECT_EQ(shared->requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Failures, ShareFailureTest,
                         ::testing::Values(FailureCase{"NoFrameToRead", false, true},
                                           FailureCase{"FolderNotWritable", true, false}),
                         [](const ::testing::TestParamInfo<FailureCase>& c) {
                           return std::string(c.param.name);
                         });

TEST_F(ShareTest, TwitterLinkEncodesTheTextAsOneParameterWithPlusForSpaces) {
  const std::string link = manager->TwitterLink();
  // The text ends in a space, which must survive as the '+' before "&lang". The exact comparison
  // fixes the encoding, and decoding it again shows that the text comes back whole.
  EXPECT_EQ(link, "https://twitter.example/intent/tweet?text=Hey+Guys%21+Check+out+my+score%3A+&lang=en");
  const auto query = Query(link);
  EXPECT_EQ(Keys(query), (std::vector<std::string>{"text", "lang"}));
  EXPECT_EQ(query[0].second, "Hey Guys! Check out my score: ");
}

TEST_F(ShareTest, FeedLinkHasFourParametersWithoutAPictureAndEveryValueSurvives) {
  // Raw, the '&' would begin a new parameter and the '%' an escape, so this caption only comes
  // back unchanged if it was encoded.
  manager->caption = "Fish & Chips! 100% = win?";
  auto query = Query(manager->FacebookLink());
  EXPECT_EQ(Keys(query), (std::vector<std::string>{"app_id", "link", "caption", "description"}));
  EXPECT_EQ(query[1].second, "https://store.example/game?id=a.b");
  EXPECT_EQ(query[2].second, "Fish & Chips! 100% = win?");
  EXPECT_EQ(query[3].second, manager->description);

  // With an address set, the picture becomes the third parameter and moves the caption from index
  // 2 to 3.
  manager->pictureUrl = "https://cdn.example/p.png?size=2&x=1";
  query = Query(manager->FacebookLink());
  EXPECT_EQ(Keys(query), (std::vector<std::string>{"app_id", "link", "picture", "caption", "description"}));
  EXPECT_EQ(query[2].second, "https://cdn.example/p.png?size=2&x=1");
  // Searching backwards from position 0 can only match at the start, so this checks the beginning
  // of the link.
  EXPECT_EQ(manager->FacebookLink().rfind("https://facebook.example/dialog/feed?app_id=12345&link=", 0), 0u);
}

TEST_F(ShareTest, NativeShareBeforeAnyScreenshotSharesTheTextsAndLogsTheMissingFile) {
  manager->NativeShare();
  ASSERT_EQ(logged.errors.size(), 1u);
  // The message ends with the path, which is still empty because no screenshot has been made.
  EXPECT_EQ(logged.errors[0], "File does not exist at path or permission denied: ");
  // The missing file is logged but does not stop the share: the request goes out with its texts
  // alone.
  ASSERT_EQ(shared->requests().size(), 1u);
  const platform::ShareRequest& r = shared->requests()[0];
  EXPECT_TRUE(r.files.empty());
  EXPECT_EQ(r.subject, "Share With");
  // The text carries the game's page instead of ending in a bare space.
  EXPECT_EQ(r.text, "Can you beat my score!!! https://store.example/game?id=a.b");
}

TEST_F(ShareTest, TheHomeShareWritesScreenshotPngAndSharesIt) {
  manager->CreateScreenshotAndShare();
  // As with the share button, the capture needs a frame to run before the file and the request
  // exist.
  Frame();
  const fs::path screenshot = folder.path() / "screenshot.png";
  EXPECT_EQ(manager->ScreenshotPath(), screenshot.string());
  EXPECT_TRUE(fs::exists(screenshot));
  ASSERT_EQ(shared->requests().size(), 1u);
  EXPECT_EQ(shared->requests()[0].files, (std::vector<std::string>{screenshot.string()}));
  // Types stand beside the files, one entry per file; here the single entry is empty.
  EXPECT_EQ(shared->requests()[0].mimes, (std::vector<std::string>{""}));
}

TEST_F(ShareTest, ARequestWithNothingInItIsRefusedWithAWarning) {
  NativeShareManager empty;
  // The setters return the object, so the calls chain, and nullopt leaves a text unset. Share
  // answers false and hands nothing to the sheet.
  EXPECT_FALSE(empty.SetSubject(std::nullopt).SetText(std::nullopt).Share());
  ASSERT_EQ(logged.warnings.size(), 1u);
  EXPECT_EQ(logged.warnings[0], "Share Error: attempting to share nothing!");
  EXPECT_TRUE(shared->requests().empty());
}

// The buttons of the real interface reach the sharing components.
class ShareButtonsTest : public flow_test::FlowTest {};

TEST_F(ShareButtonsTest, HomeWebSharesOpenTheirLinks) {
  // Opened before the clicks, so that both opened links are written to the trace.
  OpenTrace();
  StartAtHome();
  Click("Canvas/Home/Shares/TwitterShare");
  Click("Canvas/Home/Shares/FacebookShare");
  const auto urls = TraceLines("\"ev\":\"url\"");
  ASSERT_EQ(urls.size(), 2u);
  // Only the path and the start of the query are compared, so the address in front may change with
  // the settings.
  EXPECT_NE(urls[0].find("/intent/tweet?text=Hey+Guys%21"), std::string::npos) << urls[0];
  EXPECT_NE(urls[1].find("/dialog/feed?app_id="), std::string::npos) << urls[1];
}

TEST_F(ShareButtonsTest, EndScreenShareClicksOnceAndAFailedCaptureLeavesItUsable) {
  StartInLevel(12);
  IngameManager::Instance()->GameOver();
  ASSERT_TRUE(RunUntil([&] { return Shown("Ingame/End"); }, 2.0f));
  Frames(40);  // the texts slide in
  // Opened only now, so sounds from the run itself are not counted among the clicks.
  OpenTrace();
  // A run with no frame to read: each press fails, says so once, and the next press tries again.
  for (int press = 0; press < 2; ++press) Click("Canvas/Ingame/End/Share");
  // Two presses, two click sounds: a press must not sound twice, and the failed first one must not
  // silence the second.
  EXPECT_EQ(TraceLines("\"clip\":\"click\"").size(), 2u);
  ASSERT_EQ(quiet.errors.size(), 2u);
  EXPECT_NE(quiet.errors[1].find("share: the screenshot could not be shared"), std::string::npos)
      << quiet.errors[1];
  // The component sits on the canvas, not on the end screen's button.
  auto* screenShot = world.Find("Canvas")->GetComponent<ShareScreenShot>();
  ASSERT_NE(screenShot, nullptr);
  EXPECT_FALSE(screenShot->isProcessing);
}

}  // namespace
