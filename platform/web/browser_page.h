#pragma once
// The browser build's ties to the page around the canvas (platform/web/shell.html): keeping
// the saved game in IndexedDB, telling the page how the run ended, and the browser's back
// gesture. Free functions, because the page is one per process and lives as long as it.
// Browser build only.

namespace platform::web {

// Copies the preferences folder to IndexedDB. Called after every write (the write has
// returned, so the file on the in-memory file system is complete); the page also calls it when
// it is hidden. Writes that come while a copy is under way are folded into one more copy.
void PersistStorage();

// The run is over: the page shows the last error line when `status` is not 0.
void ReportExit(int status);

}  // namespace platform::web
