/*
 * Runs one press from click to share sheet as a single coroutine. ShareScreen turns a press away
 * while isProcessing is set; CRTakeScreenShot raises the flag, waits for the drawn frame, writes
 * it and shares it. Each way out of the routine must lower the flag again, directly or through
 * Fail, or the button would stay blocked.
 */
#include "game/services/share_screen_shot.h"

#include <ctime>
#include <filesystem>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/storage/prefs_store.h"
#include "game/foundation/player_prefs_controller.h"
#include "game/services/screen_capture.h"
#include "game/services/services_manager.h"
#include "platform/share_sheet.h"

namespace {

// The phone's line separator.
constexpr const char* kLineBreak = "\n";

// The director's click, played through the same sound manager.
void ClickSound() {
  ServicesManager* services = ServicesManager::Instance();
  if (Kelvaro::SoundManager* sound = services ? services->SoundManager() : nullptr)
    sound->PlayOneSound(sound->button);
}

}  // namespace

void ShareScreenShot::Start() { share_ = std::make_shared<platform::NativeShare>(); }

void ShareScreenShot::ShareScreen() {
  ClickSound();
  if (isProcessing) return;
  StartRoutine(CRTakeScreenShot());
}

std::string ShareScreenShot::ShareText(int level) const {
  return fmt::format("{0}{1}I'm on level {2}{1}Can you Beat my score??{1}Get {0}: {1}{3}", kGameName,
                     kLineBreak, level, storeLink);
}

// The name is 17 characters before the extension, so it fits the 32-byte buffer; 14:07:09 ends it
// as "140709.png". Two shares within one second get the same name, and the later picture replaces
// the earlier.
std::string ShareScreenShot::FileNameFor(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  const size_t length = std::strftime(text, sizeof(text), "%Y-%m-%d-%H%M%S", &local);
  return std::string(text, length) + ".png";
}

void ShareScreenShot::Fail(const std::string& why) {
  engine::log::Error("share: the screenshot could not be shared: {}", why);
  isProcessing = false;
}

engine::Routine ShareScreenShot::CRTakeScreenShot() {
  isProcessing = true;
  co_await engine::WaitEndOfFrame{};
  // Covers a share_ that Start has not made yet.
  if (!share_) share_ = std::make_shared<platform::NativeShare>();
  // A player with no saved level is shown as being on level 1.
  const int level = engine::Prefs::GetInt(PlayerPrefsKey::SAVED_LEVEL_PPK, 1);
  share_->SetTitle(kGameName).SetText(ShareText(level));

  const std::filesystem::path path =
      engine::AppDataFolder() / FileNameFor(clock ? clock() : std::time(nullptr));
  std::string why;
  if (!game::WriteScreenPng(path, why)) {
    Fail(why);
    co_return;
  }
  share_->AddFile(path.string());
  share_->Share();
  isProcessing = false;
}
