#pragma once
// Display: what the game asks of the phone's screen and of the outside world's windows —
// keeping the display awake while the game runs, and opening a web or store link in the
// system's handler. Both quietly do nothing but log in a run without a video subsystem
// (headless runs and tests), where there is no screen to keep on and no one to show a page to.
#include <string_view>

namespace platform {

// The display never dims or sleeps while the game runs.
void KeepDisplayOn();
// Opens `url` with the system's handler (a browser, the store app); false when that failed.
bool OpenUrl(std::string_view url);

}  // namespace platform
