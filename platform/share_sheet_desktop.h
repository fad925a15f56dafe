#pragma once
// ShareSheetDesktop: the desktop's share sheet — a small panel over the game with the
// picture's thumbnail and the text, offering "Copy text" (to the system clipboard), "Open
// picture" (in the system's picture viewer, through its link opener) and "Close". Without a
// sheet layer (a run without the game's interface) the request is only logged.
#include "platform/share_sheet.h"

namespace engine {
class Node;
}

namespace platform {

class ShareSheetDesktop : public ShareSheet {
 public:
  static constexpr const char* kSheet = "ShareSheet";

 protected:
  void DoShare(const ShareRequest& request) override;

 private:
  static void CopyText(const std::string& text);
  static void OpenPicture(const std::string& path);
  static void AddThumbnail(engine::Node* card, const std::string& path, float top);
};

// A share sheet for tests: records every request.
class ShareSheetScripted : public ShareSheet {
 public:
  const std::vector<ShareRequest>& requests() const { return requests_; }

 protected:
  void DoShare(const ShareRequest& request) override { requests_.push_back(request); }

 private:
  std::vector<ShareRequest> requests_;
};

}  // namespace platform
