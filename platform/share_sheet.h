#pragma once
// ShareSheet: the phone's share sheet — a title, a subject, a text and files handed to
// whichever app the player picks. One sheet per process, made on first use (the desktop one
// unless a test installed another). Every request is written to the trace ("share").
//
// NativeShare is the request the share plugin offers the game (set title, set text, add a
// file, share); ShareBridge is the plugin's class-wide native entry, which takes the request
// as separate arguments as the phone's plugin class does. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ShareRequest {
  std::string title;
  std::string subject;
  std::string text;
  std::vector<std::string> files;
  std::vector<std::string> mimes;  // one per file, empty when not given
  // Empty: the player picks the receiving app.
  std::string targetPackage;
  std::string targetClass;
};

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;

  static ShareSheet& Get();
  // Replaces the process's sheet (tests install a scripted one); nullptr drops it, so the
  // next Get() makes the desktop one again.
  static void Install(std::unique_ptr<ShareSheet> sheet);

  // Hands the request to the system, which shows it on its own.
  void Share(const ShareRequest& request);

 protected:
  ShareSheet() = default;
  virtual void DoShare(const ShareRequest& request) = 0;
};

// A share request built step by step and handed over with Share(). Handing it over empties
// its files, so a request reused for the next share never sends an older picture along.
class NativeShare {
 public:
  NativeShare& SetTitle(std::string_view title);
  NativeShare& SetSubject(std::string_view subject);
  NativeShare& SetText(std::string_view text);
  NativeShare& AddFile(std::string_view path, std::string_view mime = {});
  void Share();

  const ShareRequest& request() const { return request_; }

 private:
  ShareRequest request_;
};

// The engine's current activity on a phone; on the desktop the running program itself.
struct Activity {
  std::string name;
};

class ShareBridge {
 public:
  // Looks up the current activity; false when there is none to share from.
  static bool CurrentActivity(Activity& out);
  static void Share(const Activity& activity, std::string_view targetPackage, std::string_view targetClass,
                    const std::vector<std::string>& files, const std::vector<std::string>& mimes,
                    std::string_view subject, std::string_view text, std::string_view title);
};

}  // namespace platform
