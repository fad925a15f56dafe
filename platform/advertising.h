#pragma once
// Advertising: the video-advertising service as the game reaches it — initialise once with the
// game's id, ask whether a placement has a video ready, show it, and hear how it ended through
// listeners. One service per process, made on first use (the desktop one unless a test
// installed another). Listeners are told on the main thread; a listener must remove itself
// before it goes away.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class ShowResult { Failed, Skipped, Finished };

class AdvertisingListener {
 public:
  virtual ~AdvertisingListener() = default;
  virtual void OnAdReady(std::string_view /*placementId*/) {}
  virtual void OnAdStarted(std::string_view /*placementId*/) {}
  virtual void OnAdError(std::string_view /*message*/) {}
  virtual void OnAdFinished(std::string_view placementId, ShowResult result) = 0;

 protected:
  AdvertisingListener() = default;
  AdvertisingListener(const AdvertisingListener&) = default;
  AdvertisingListener& operator=(const AdvertisingListener&) = default;
};

class Advertising {
 public:
  virtual ~Advertising() = default;

  // The process's service, created on first use.
  static Advertising& Get();
  // Replaces the process's service (tests install a scripted one); nullptr drops it, so the
  // next Get() makes the desktop one again. Listeners do not move to the new service.
  static void Install(std::unique_ptr<Advertising> service);

  virtual bool IsInitialized() const = 0;
  virtual void Initialize(std::string_view gameId, bool testMode) = 0;
  virtual bool IsReady(std::string_view placementId) const = 0;
  // Shows the placement's video; the outcome reaches every listener through OnAdFinished,
  // once, after the video has closed.
  virtual void Show(std::string_view placementId) = 0;
  // A video covers the game (or closed during this frame): the game leaves the back key to
  // it, so the press that closed a video is not taken a second time by the screen below.
  virtual bool IsShowing() const { return false; }

  void AddListener(AdvertisingListener* listener);
  void RemoveListener(AdvertisingListener* listener);

 protected:
  Advertising() = default;
  // Tells every listener (a snapshot: a listener may remove itself while being told).
  void NotifyFinished(std::string_view placementId, ShowResult result);

 private:
  std::vector<AdvertisingListener*> listeners_;
};

}  // namespace platform
