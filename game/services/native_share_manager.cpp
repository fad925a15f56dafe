/*
 * Collects a share request in its fields and hands it over in one call. The setters and AddFile
 * return the object itself, even when they took nothing in, so a chain goes on; Share tests for
 * content first and for an activity second. The bridge and the activity are function statics,
 * shared by all requests.
 */
#include "game/services/native_share_manager.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/core/log.h"
#include "platform/share_sheet.h"

NativeShareManager& NativeShareManager::SetSubject(std::optional<std::string_view> value) {
  if (value) subject = *value;
  return *this;
}

NativeShareManager& NativeShareManager::SetText(std::optional<std::string_view> value) {
  if (value) text = *value;
  return *this;
}

NativeShareManager& NativeShareManager::AddFile(std::string_view filePath,
                                                std::optional<std::string_view> mime) {
  std::error_code ec;
  // With `ec` a failed check yields false instead of throwing, so a path that cannot be examined
  // is logged like a missing one.
  if (filePath.empty() || !std::filesystem::exists(std::filesystem::path(filePath), ec)) {
    engine::log::Error("{}{}", kMissingFileError, filePath);
    return *this;
  }
  files.emplace_back(filePath);
  // An absent type is stored as an empty string, so mimes[i] still belongs to files[i].
  mimes.emplace_back(mime ? *mime : std::string_view{});
  return *this;
}

bool NativeShareManager::Share() {
  // A title or a target alone does not count as content.
  if (files.empty() && subject.empty() && text.empty()) {
    engine::log::Warn("{}", kNothingToShareWarning);
    return false;
  }
  const platform::Activity* activity = Context();
  if (!activity) {
    engine::log::Error("share: there is no activity to share from");
    return false;
  }
  AJC().Share(*activity, targetPackage, targetClass, files, mimes, subject, text, title);
  return true;
}

platform::ShareBridge& NativeShareManager::AJC() {
  static platform::ShareBridge bridge;
  return bridge;
}

const platform::Activity* NativeShareManager::Context() {
  // Kept only once found: a failed look-up leaves nothing behind and is tried again next time.
  static std::unique_ptr<platform::Activity> cached;
  if (!cached) {
    auto found = std::make_unique<platform::Activity>();
    if (!platform::ShareBridge::CurrentActivity(*found)) return nullptr;
    cached = std::move(found);
  }
  return cached.get();
}
