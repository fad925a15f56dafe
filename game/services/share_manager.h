#pragma once
// ShareManager: the player's brag — a screenshot in a fixed file shared with a text through
// the phone's share sheet, and the post-composing page and the feed dialog opened in the
// browser with their texts in the link. The texts are fields the scene may override; the
// links and ids are settings. Every value that goes into a link is form-URL-encoded, so any
// text still gives a valid link. A behaviour of the persistent interface.
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "game/foundation/settings.h"

namespace Durnwick {

class ShareManager : public engine::Behaviour<ShareManager> {
 public:
  static constexpr const char* kScreenshotFile = "screenshot.png";

  // Texts, links and ids, all set from data/settings.json ("share", and "app" for appUrl),
  // where each is written once; docs/tunables.md says what each is.
  std::string shareText;
  std::string shareSubject;
  std::string appUrl;          // the game's web or store page (feed `link`)
  std::string twitterAddress;  // the post-composing endpoint, path /intent/tweet
  std::string textToDisplay;
  std::string tweetLanguage;
  std::string fbAppID;
  std::string caption;
  std::string pictureUrl;   // left out of the feed link when empty
  std::string feedAddress;  // the feed dialog endpoint, path /dialog/feed
  std::string description;

  // Takes every text, link and id above from the settings (and the app's page as AppUrl).
  void UseSettings(const game::Settings& settings);

  const std::string& ScreenshotPath() const { return screenshotPath_; }
  // The link that follows the share-sheet text (the game's page, a setting).
  const std::string& AppUrl() const { return appUrl_; }
  void SetAppUrl(std::string url) { appUrl_ = std::move(url); }

  // Writes the screen at the end of this frame to screenshot.png in the app data folder.
  void CreateScreenshot();
  // Shares the last screenshot (if any) with shareText and AppUrl through the share sheet.
  void NativeShare();
  // The screenshot of this frame, then the share with it: the button's binding.
  void CreateScreenshotAndShare();
  void TwitterShare();
  void FacebookShare();

  // The links the two web shares open.
  std::string TwitterLink() const;
  std::string FacebookLink() const;

 private:
  engine::Routine CRTakeScreenshot();
  engine::Routine CRShareWithScreenshot();
  // Captures this frame into screenshot.png (at the end of the frame only).
  void WriteScreenshot();

  std::string screenshotPath_;
  std::string appUrl_;
};

}  // namespace Durnwick
