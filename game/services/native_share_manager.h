#pragma once
// NativeShareManager: one request to the phone's share sheet, built by chained calls — a
// subject, a text and files with their mime types — and handed to the share plugin's native
// class with Share(). Files that do not exist are logged and left out; a request with nothing
// in it is refused with a warning. Made for one share and dropped after it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
struct Activity;
class ShareBridge;
}  // namespace platform

class NativeShareManager {
 public:
  static constexpr const char* kMissingFileError = "File does not exist at path or permission denied: ";
  static constexpr const char* kNothingToShareWarning = "Share Error: attempting to share nothing!";

  std::string subject;
  std::string text;
  std::string title;
  std::string targetPackage;
  std::string targetClass;
  std::vector<std::string> files;
  std::vector<std::string> mimes;

  // A null (absent) argument is ignored.
  NativeShareManager& SetSubject(std::optional<std::string_view> value);
  NativeShareManager& SetText(std::optional<std::string_view> value);
  NativeShareManager& AddFile(std::string_view filePath, std::optional<std::string_view> mime = std::nullopt);
  // False when nothing was handed over (nothing to share, or no activity to share from).
  bool Share();

  // The share plugin's native class and the current activity, looked up once and kept.
  static platform::ShareBridge& AJC();
  static const platform::Activity* Context();
};
