/*
 * Offers three ways to share: the native share sheet with a picture, and two web links opened in
 * the browser. Captures go through WriteScreenshot, which leaves its outcome in screenshotPath_
 * for NativeShare to read, so the capture has to run first. The web links use only the text
 * fields, which UseSettings fills.
 */
#include "game/services/share_manager.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/storage/prefs_store.h"
#include "game/services/native_share_manager.h"
#include "game/services/screen_capture.h"
#include "platform/display.h"
#include "platform/url.h"

namespace Durnwick {

// The app's page is kept twice: appUrl goes into the feed link, while the copy set through
// SetAppUrl follows the share-sheet text. A later SetAppUrl changes only the second.
void ShareManager::UseSettings(const game::Settings& settings) {
  const game::ShareSettings& s = settings.share;
  shareText = s.shareText;
  shareSubject = s.shareSubject;
  appUrl = settings.app.url;
  twitterAddress = s.twitterAddress;
  textToDisplay = s.textToDisplay;
  tweetLanguage = s.tweetLanguage;
  fbAppID = s.fbAppID;
  caption = s.caption;
  pictureUrl = s.pictureUrl;
  feedAddress = s.feedAddress;
  description = s.description;
  SetAppUrl(settings.app.url);
}

void ShareManager::CreateScreenshot() { StartRoutine(CRTakeScreenshot()); }

engine::Routine ShareManager::CRTakeScreenshot() {
  // The frame must be fully drawn before it is read.
  co_await engine::WaitEndOfFrame{};
  WriteScreenshot();
}

void ShareManager::WriteScreenshot() {
  const std::filesystem::path path = engine::AppDataFolder() / kScreenshotFile;
  screenshotPath_ = path.string();
  std::string why;
  if (!game::WriteScreenPng(path, why)) {
    engine::log::Error("share: no screenshot written: {}", why);
    // An older screenshot.png may still lie there; sharing it as this one would be wrong.
    screenshotPath_.clear();
  }
}

void ShareManager::NativeShare() {
  NativeShareManager share;
  share.AddFile(screenshotPath_);
  share.SetSubject(shareSubject).SetText(shareText + " " + AppUrl());
  share.Share();
}

void ShareManager::CreateScreenshotAndShare() { StartRoutine(CRShareWithScreenshot()); }

// WriteScreenshot is called directly, as starting CreateScreenshot here could come back before the
// file exists, and NativeShare would then use the path of an earlier capture.
engine::Routine ShareManager::CRShareWithScreenshot() {
  co_await engine::WaitEndOfFrame{};
  WriteScreenshot();
  NativeShare();
}

// Only the values are encoded, so "a&b" is sent as "a%26b" and stays one parameter. The address
// itself is used as it stands and must not carry a query, since "?" is added here.
std::string ShareManager::TwitterLink() const {
  return twitterAddress + "?text=" + platform::FormUrlEncode(textToDisplay) +
         "&lang=" + platform::FormUrlEncode(tweetLanguage);
}

std::string ShareManager::FacebookLink() const {
  // Every value is encoded: a caption with spaces, "&" or "!" would otherwise end its
  // parameter early or break the link.
  std::string link = feedAddress + "?app_id=" + platform::FormUrlEncode(fbAppID) +
                     "&link=" + platform::FormUrlEncode(appUrl);
  if (!pictureUrl.empty()) link += "&picture=" + platform::FormUrlEncode(pictureUrl);
  link +=
      "&caption=" + platform::FormUrlEncode(caption) + "&description=" + platform::FormUrlEncode(description);
  return link;
}

void ShareManager::TwitterShare() {
  engine::TraceEvent("share").Str("kind", "twitter").Str("text", textToDisplay);
  platform::OpenUrl(TwitterLink());
}

void ShareManager::FacebookShare() {
  engine::TraceEvent("share").Str("kind", "facebook").Str("text", caption);
  platform::OpenUrl(FacebookLink());
}

}  // namespace Durnwick
