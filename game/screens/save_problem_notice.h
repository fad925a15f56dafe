#pragma once
// Tells the player, once per run, that progress cannot be saved ("Progress can't be saved:
// the disk is full"), in the interface's toast banner. The store reports the problem the
// moment a write fails, which may be while a scene is still being built and no banner
// exists; the message then waits for the next banner that starts. No state beyond that one
// waiting message.
#include <string_view>

class Toast;

namespace SaveProblemNotice {
// Hooks the installed preferences store (engine::Prefs) so its first failed save is shown.
void Install();
// Shows `message` now if a banner is up, or keeps it for the next one.
void Report(std::string_view message);
// Called by a banner as it starts: shows a message that was waiting for one.
void ShowWaiting(Toast& toast);
}  // namespace SaveProblemNotice
