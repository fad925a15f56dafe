/*
 * Funnels every share in the process through one ShareSheet held in a static slot. NativeShare
 * gathers a ShareRequest over several calls, while ShareBridge builds one from its arguments; both
 * end in ShareSheet::Share, which writes the trace event and then calls the installed sheet's
 * DoShare.
 */
#include "platform/share_sheet.h"

#include "engine/core/trace.h"
#include "platform/share_sheet_desktop.h"

namespace platform {
namespace {

// A function-local static is built on first use, so Install works even before any Get.
std::unique_ptr<ShareSheet>& Slot() {
  static std::unique_ptr<ShareSheet> sheet;
  return sheet;
}

}  // namespace

ShareSheet& ShareSheet::Get() {
  std::unique_ptr<ShareSheet>& slot = Slot();
  if (!slot) slot = std::make_unique<ShareSheetDesktop>();
  return *slot;
}

// Assigning destroys the previous sheet, so a reference kept from an earlier Get() dangles
// afterwards.
void ShareSheet::Install(std::unique_ptr<ShareSheet> sheet) { Slot() = std::move(sheet); }

void ShareSheet::Share(const ShareRequest& request) {
  // Traced before DoShare, so the request is recorded even if the sheet shows nothing. With three
  // files, "file" holds the first path and "files" is 3.
  engine::TraceEvent("share")
      .Str("kind", "sheet")
      .Str("file", request.files.empty() ? std::string_view{} : std::string_view(request.files.front()))
      .Int("files", static_cast<long long>(request.files.size()))
      .Str("subject", request.subject)
      .Str("text", request.text);
  DoShare(request);
}

NativeShare& NativeShare::SetTitle(std::string_view title) {
  request_.title = title;
  return *this;
}

NativeShare& NativeShare::SetSubject(std::string_view subject) {
  request_.subject = subject;
  return *this;
}

NativeShare& NativeShare::SetText(std::string_view text) {
  request_.text = text;
  return *this;
}

// Both lists grow together, an omitted type adding an empty string, so index i means the same file
// in each.
NativeShare& NativeShare::AddFile(std::string_view path, std::string_view mime) {
  request_.files.emplace_back(path);
  request_.mimes.emplace_back(mime);
  return *this;
}

void NativeShare::Share() {
  ShareSheet::Get().Share(request_);
  request_.files.clear();
  request_.mimes.clear();
}

bool ShareBridge::CurrentActivity(Activity& out) {
  out.name = "desktop";
  return true;
}

void ShareBridge::Share(const Activity& /*activity*/, std::string_view targetPackage,
                        std::string_view targetClass, const std::vector<std::string>& files,
                        const std::vector<std::string>& mimes, std::string_view subject,
                        std::string_view text, std::string_view title) {
  ShareRequest request;
  request.targetPackage = targetPackage;
  request.targetClass = targetClass;
  request.files = files;
  request.mimes = mimes;
  request.subject = subject;
  request.text = text;
  request.title = title;
  ShareSheet::Get().Share(request);
}

}  // namespace platform
