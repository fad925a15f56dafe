/*
 * Routes a failed save's message to the toast banner, or holds it until a banner starts.
 */
#include "game/screens/save_problem_notice.h"

#include <string>

#include "engine/storage/prefs_store.h"
#include "game/screens/toast.h"
#include "game/screens/view_manager.h"

namespace SaveProblemNotice {
namespace {
std::string& Waiting() {
  static std::string message;
  return message;
}
}  // namespace

void Install() {
  engine::Prefs::Store().SetSaveProblemObserver([](std::string_view message) { Report(message); });
}

void Report(std::string_view message) {
  ViewManager* director = ViewManager::Instance();
  if (director && director->toast) {
    director->toast->ShowMessage(message, Toast::kDefaultDuration);
    return;
  }
  // Only one message is held, so a later report replaces an earlier one.
  Waiting() = message;
}

void ShowWaiting(Toast& toast) {
  if (Waiting().empty()) return;
  toast.ShowMessage(Waiting(), Toast::kDefaultDuration);
  // ShowMessage has copied the text into its queue by now, so clearing leaves the toast intact.
  Waiting().clear();
}

}  // namespace SaveProblemNotice
