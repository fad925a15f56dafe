#pragma once
// VideoSpot: the desktop video network's player — a short spot for the game, drawn by the
// engine over everything else (its own camera, light and canvas): a turning tower that a
// ball smashes down ring by ring, a title card, an end card, the seconds left and a progress
// bar along the bottom. While it plays it covers the game the way a phone network's
// full-screen player does: game time is held, the music is held, the game's canvases are
// switched off (so no tap reaches them), so are its cameras (nothing of the game is drawn
// under the spot), and the back key belongs to the video. The close
// control appears after a few seconds; the back key does nothing until then and acts as the
// close control afterwards. Going to the background pauses the spot where it is.
//
// Lives on the service's persistent node for the rest of the world's run; the picture is
// built at the first show and kept for the next ones. Runs on real (unscaled) time.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "platform/advertising.h"

namespace engine {
class Button;
class Camera;
class Canvas;
class CanvasGroup;
class Node;
class Text;
class UiImage;
}  // namespace engine

namespace platform {

class AdvertisingDesktop;

class VideoSpot : public engine::Behaviour<VideoSpot> {
 public:
  static constexpr std::string_view kNodeName = "AdPlayer";
  // The spot's canvas draws above every canvas of the game.
  static constexpr int kSortOrder = 1000;

  enum class Ending {
    Viewer,       // the close control gives Skipped, the end gives Finished
    SkipItself,   // closes itself as soon as the close control would appear
    PlayThrough,  // no close control: always played to the end
  };
  struct Play {
    float seconds = 12.0f;
    float closeAfter = 5.0f;
    Ending ending = Ending::Viewer;
    bool testMode = false;
  };

  explicit VideoSpot(AdvertisingDesktop* service) : service_(service) {}
  VideoSpot(const VideoSpot& other);
  ~VideoSpot() override;

  // Covers the game and starts the spot from its first frame.
  void Open(const Play& play);
  bool isOpen() const { return open_; }
  // Seconds of the spot played so far, and whether the close control is up.
  float position() const { return position_; }
  bool closeShown() const { return closeShown_; }
  // The service is going away first.
  void Detach() { service_ = nullptr; }

  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 private:
  struct Ring {
    engine::Node* node = nullptr;
    std::vector<engine::Node*> parts;
  };

  void Build();
  void BuildStage(engine::Node* stage);
  void BuildScreen(engine::Node* screen);
  void Animate();
  void AnimateStage();
  void AnimateScreen();
  // Uncovers the game, then tells the service.
  void Close(ShowResult result);
  void Cover();
  void Uncover();
  // When the ball smashes ring `i` (seconds into the spot).
  float SmashTime(int ring) const;

  AdvertisingDesktop* service_ = nullptr;
  Play play_;
  bool open_ = false;
  bool closeShown_ = false;
  bool closeRequested_ = false;
  bool inBackground_ = false;
  float position_ = 0.0f;
  uint64_t openedFrame_ = 0;
  // What the spot holds while it covers the game, to give back as it was.
  float heldTimeScale_ = 1.0f;
  // Held as refs: a scene change under the spot may destroy what it switched off.
  std::vector<engine::ComponentRef<engine::Canvas>> covered_;
  std::vector<engine::ComponentRef<engine::Camera>> hiddenCameras_;

  // ---- the picture ----
  engine::Node* video_ = nullptr;
  engine::Canvas* canvas_ = nullptr;
  engine::Node* tower_ = nullptr;
  engine::Node* ball_ = nullptr;
  engine::Node* camera_ = nullptr;
  std::vector<Ring> rings_;
  engine::CanvasGroup* titleCard_ = nullptr;
  engine::CanvasGroup* endCard_ = nullptr;
  engine::Text* secondsLeft_ = nullptr;
  engine::UiImage* secondsRing_ = nullptr;
  engine::UiImage* progress_ = nullptr;
  engine::Node* close_ = nullptr;
  engine::Text* badge_ = nullptr;
};

}  // namespace platform
