/*
 * Plays a short advertising clip as a live 3D scene with a UI on top, in place of the game. Open()
 * builds the picture on first use, resets the clock, covers the game and draws the first frame;
 * Update() moves the clock and decides when to end; Close() gives the game back and then reports
 * the result to the service. The whole picture is computed from position_, the seconds played, so
 * a new show needs no more than the clock set back to 0.
 */
#include "platform/video_spot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>

#include "engine/audio/audio_device.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_registry.h"
#include "engine/storage/asset_path.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/font.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_sprites.h"
#include "platform/advertising_desktop.h"

namespace platform {
namespace {

// The spot is staged far above any scene, beyond the game cameras' reach, and its own camera
// sees nothing else.
constexpr glm::vec3 kStage{0.0f, 5000.0f, 0.0f};
constexpr int kRings = 12;
constexpr int kPartsPerRing = 10;
// Parts of each ring drawn in the deadly colour, counted from the first.
constexpr int kDeadlyParts = 2;
// Must not exceed kRings, as it picks ring heights; the three lowest rings are left unsmashed.
constexpr int kSmashes = 9;
// Distance between ring centres. The top face of ring 0 is at 11 * 0.9 + 0.19 = 10.09 and that of
// ring 11 at 0.19.
constexpr float kRingGap = 0.9f;
constexpr float kRingRadius = 1.7f;
constexpr glm::vec3 kPartSize{0.95f, 0.38f, 0.62f};
constexpr float kBallRadius = 0.3f;
constexpr float kBounceHeight = 1.1f;
// Seconds for one bounce on the spot, while a card is up.
constexpr float kIdleBounce = 0.6f;
constexpr float kShatterSeconds = 0.6f;
constexpr float kTowerTurn = 45.0f;  // degrees per second
// The title card holds the first fifth of the spot, the end card the last fifth; the ball
// smashes its way down in between.
constexpr float kCardShare = 0.2f;
// Seconds. The title fades out just before its share ends, the end card fades in just after its
// share starts.
constexpr float kCardFade = 0.35f;

constexpr glm::vec4 kSkyTop{0.30f, 0.18f, 0.58f, 1.0f};
constexpr glm::vec4 kSkyBottom{0.98f, 0.58f, 0.44f, 1.0f};
constexpr glm::vec4 kRingA{0.98f, 0.36f, 0.42f, 1.0f};
constexpr glm::vec4 kRingB{0.33f, 0.74f, 0.98f, 1.0f};
constexpr glm::vec4 kDeadly{0.13f, 0.09f, 0.20f, 1.0f};
constexpr glm::vec4 kPillar{0.96f, 0.95f, 0.97f, 1.0f};
constexpr glm::vec4 kBall{1.0f, 0.86f, 0.22f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kShade{0.05f, 0.04f, 0.12f, 0.55f};
constexpr glm::vec4 kInk{0.12f, 0.10f, 0.30f, 0.9f};
constexpr const char* kFontFile = "fonts/Comfortaa-Bold.ttf";

float Smooth(float x) {
  // The clamp lets callers pass times from before or after a fade: they get exactly 0 or 1.
  // Inside, 0.25 gives about 0.16, a soft start.
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3.0f - 2.0f * x);
}

// Height of the top face of ring `i` (ring 0 is the top one), above the stage.
float RingTop(int i) { return static_cast<float>(kRings - 1 - i) * kRingGap + kPartSize.y * 0.5f; }

engine::Text* Label(engine::Node* parent, std::string name, std::string text, float size, glm::vec2 position,
                    const glm::vec4& color = kWhite) {
  // Loaded with the first label and then shared by the later ones.
  static const std::shared_ptr<engine::Font> font = engine::Font::Load(engine::AssetPath(kFontFile));
  engine::RectTransform* rt =
      engine::RectTransform::Create(parent, std::move(name), {0.5f, 0.5f}, position, {1000.0f, size * 1.4f});
  auto* t = rt->node()->AddComponent<engine::Text>(font, std::move(text), size);
  t->SetAlignment(engine::TextAnchor::MiddleCenter);
  t->SetColor(color);
  t->SetRaycastTarget(false);
  auto* outline = rt->node()->AddComponent<engine::Outline>();
  outline->SetEffectColor(kInk);
  outline->SetEffectDistance({4.0f, -4.0f});
  return t;
}

engine::UiImage* Panel(engine::Node* parent, std::string name, const engine::Sprite& sprite, glm::vec2 anchor,
                       glm::vec2 position, glm::vec2 size, const glm::vec4& color) {
  engine::RectTransform* rt = engine::RectTransform::Create(parent, std::move(name), anchor, position, size);
  auto* image = rt->node()->AddComponent<engine::UiImage>(sprite);
  // Sprites are compared by address, so a caller has to pass the reference from UiSprites itself;
  // a copy would be stretched whole, corners included.
  if (&sprite == &engine::UiSprites::RoundedRect()) image->SetType(engine::UiImage::Type::Sliced);
  image->SetColor(color);
  image->SetRaycastTarget(false);
  return image;
}

}  // namespace

// Copies the service but none of the pointers to built nodes, so a copy does not animate the
// picture of the spot it came from.
VideoSpot::VideoSpot(const VideoSpot& other) : Behaviour(other), service_(other.service_) {}

VideoSpot::~VideoSpot() = default;

// ------------------------------------------------------------------------------ showing

void VideoSpot::Open(const Play& play) {
  // A second Open() during a show would make Cover() save the time scale 0 it had set itself, and
  // the game would stay frozen afterwards.
  if (open_) return;
  if (!video_) Build();
  play_ = play;
  position_ = 0.0f;
  closeShown_ = false;
  closeRequested_ = false;
  openedFrame_ = engine::Time::frameCount();
  open_ = true;
  Cover();
  Animate();
}

void VideoSpot::Update() {
  // Cover() sets the time scale to 0, so scaled time would leave the spot standing at its first
  // picture.
  const float dt = engine::Time::unscaledDeltaTime();
  // The service is ticked even while no spot is open.
  if (service_) service_->Tick(dt);
  if (!open_) return;
  // The frame that opened the spot shows its first picture; time starts with the next.
  if (engine::Time::frameCount() == openedFrame_) return;
  // The clock stands still in the background, and the cap makes the last position exactly
  // play_.seconds.
  if (!inBackground_) position_ = std::min(position_ + dt, play_.seconds);

  // With closeAfter 5 in a 15 second spot the viewer can leave from second 5; a PlayThrough spot
  // has to run to its end.
  const bool closable = play_.ending != Ending::PlayThrough && position_ >= play_.closeAfter;
  if (closable && play_.ending == Ending::SkipItself) return Close(ShowResult::Skipped);
  closeShown_ = closable;
  // The close button just sets a flag that is acted on here, outside its callback. Back counts
  // under the same condition as the button.
  if (closeShown_ && (closeRequested_ || engine::Input::BackPressed())) return Close(ShowResult::Skipped);
  // Drops a request that came while closing was not allowed, so it cannot take effect later.
  closeRequested_ = false;
  // Tested after the skip cases, so a close request in the very last frame still counts as
  // Skipped.
  if (position_ >= play_.seconds) return Close(ShowResult::Finished);
  Animate();
}

void VideoSpot::OnApplicationPause(bool paused) { inBackground_ = paused; }

void VideoSpot::Close(ShowResult result) {
  // The spot is marked closed and the game restored before the service hears of it, so an Open()
  // made from SpotClosed() is not turned away and saves the game's real time scale.
  open_ = false;
  closeShown_ = false;
  Uncover();
  if (service_) service_->SpotClosed(result);
}

void VideoSpot::Cover() {
  // Has to be read before the next line overwrites it.
  heldTimeScale_ = engine::Time::timeScale();
  engine::Time::SetTimeScale(0.0f);
  engine::AudioDevice::Get().SetMusicHeld(true);
  // A copy: switching a canvas off takes it out of the live list.
  const std::vector<engine::Canvas*> live = engine::Canvas::live();
  covered_.clear();
  for (engine::Canvas* c : live) {
    // Canvases that were already off are not recorded, so Uncover() does not switch on something
    // the game had hidden.
    if (c == canvas_ || !c->enabled()) continue;
    c->SetEnabled(false);
    covered_.emplace_back(c);
  }
  // The game's cameras would draw a frame nobody sees under the spot, and the frame's draw
  // budget is the spot's alone.
  const std::vector<engine::Camera*> cameras = engine::RenderRegistry::Get().cameras.items();
  hiddenCameras_.clear();
  for (engine::Camera* c : cameras) {
    if (!c->enabled()) continue;
    c->SetEnabled(false);
    hiddenCameras_.emplace_back(c);
  }
  // Comes after the camera loop, which makes no exception for the spot's own camera as the canvas
  // loop does for canvas_.
  video_->SetActive(true);
}

void VideoSpot::Uncover() {
  video_->SetActive(false);
  // A canvas or camera may have gone during the show, so each reference is tested for null before
  // use.
  for (const auto& ref : covered_)
    if (engine::Canvas* c = ref.get()) c->SetEnabled(true);
  covered_.clear();
  for (const auto& ref : hiddenCameras_)
    if (engine::Camera* c = ref.get()) c->SetEnabled(true);
  hiddenCameras_.clear();
  engine::AudioDevice::Get().SetMusicHeld(false);
  // Puts back the saved scale instead of 1, so a game that was paused or slowed stays so.
  engine::Time::SetTimeScale(heldTimeScale_);
}

void VideoSpot::OnDestroy() {
  // The world is going with the video on screen: give back what is process-wide, leave the
  // canvases, which go with the world.
  if (open_) {
    open_ = false;
    engine::AudioDevice::Get().SetMusicHeld(false);
    engine::Time::SetTimeScale(heldTimeScale_);
  }
  // Runs whether or not a spot was open. A show cut off here is reported through this call alone,
  // without a ShowResult.
  if (service_) service_->SpotGone(this);
}

// ------------------------------------------------------------------------------ the picture

void VideoSpot::Build() {
  video_ = node()->AddChild("Video");
  // Built switched off, so nothing of it runs or draws before the first show.
  video_->SetActive(false);
  BuildStage(video_->AddChild("Stage"));
  BuildScreen(video_->AddChild("Screen"));
}

void VideoSpot::BuildStage(engine::Node* stage) {
  // Camera, light, tower and ball are children of this node, so the positions below and in
  // AnimateStage() are relative to the stage.
  stage->SetLocalPosition(kStage);

  auto sky = engine::Material::Create("Skybox/Gradient");
  sky->SetColor("_TopColor", kSkyTop);
  sky->SetColor("_BottomColor", kSkyBottom);
  camera_ = stage->AddChild("Camera");
  auto* camera = camera_->AddComponent<engine::Camera>();
  camera->fieldOfView = 55.0f;
  // Far less than the 5000 units down to the game's scene, which therefore stays out of the
  // picture.
  camera->farClip = 80.0f;
  // After every camera of the game: the spot is drawn over the whole window.
  camera->depth = 100.0f;
  camera->backgroundMaterial = sky;

  engine::Node* sun = stage->AddChild("Sun");
  sun->SetLocalEulerAngles({45.0f, -35.0f, 0.0f});
  sun->AddComponent<engine::Light>()->intensity = 1.0f;

  auto material = [](const glm::vec4& color) {
    auto m = engine::Material::Create("Custom/self-illumni-spec");
    m->SetColor(color);
    // The 120 ring parts share one box mesh and three materials, so instancing can draw them in a
    // few batches.
    m->SetEnableInstancing(true);
    return m;
  };
  tower_ = stage->AddChild("Tower");
  // Comes to 11.59. Centred at height / 2 - 0.6, the pillar reaches from -0.6 to 10.99, a little
  // above the top ring.
  const float height = RingTop(0) + 1.5f;
  engine::Node* pillar = tower_->AddChild("Pillar");
  pillar->SetLocalPosition({0.0f, height * 0.5f - 0.6f, 0.0f});
  pillar->AddComponent<engine::MeshRenderer>(engine::primitives::Cylinder(0.8f, height, 40),
                                             material(kPillar));

  auto box = engine::primitives::Box(kPartSize);
  auto ringA = material(kRingA);
  auto ringB = material(kRingB);
  auto deadly = material(kDeadly);
  rings_.resize(kRings);
  for (int i = 0; i < kRings; ++i) {
    Ring& ring = rings_[static_cast<std::size_t>(i)];
    ring.node = tower_->AddChild("Ring" + std::to_string(i));
    ring.node->SetLocalPosition({0.0f, RingTop(i) - kPartSize.y * 0.5f, 0.0f});
    // Each ring a little turned against the one above, the deadly parts spiral down.
    ring.node->SetLocalEulerAngles({0.0f, 23.0f * static_cast<float>(i), 0.0f});
    for (int p = 0; p < kPartsPerRing; ++p) {
      engine::Node* part = ring.node->AddChild("Part");
      // Part 0 sits at +z and the others follow at steps of 36 degrees; turning each part by the
      // same angle lays its long side along the ring.
      const float a = glm::two_pi<float>() * static_cast<float>(p) / kPartsPerRing;
      part->SetLocalPosition({kRingRadius * std::sin(a), 0.0f, kRingRadius * std::cos(a)});
      part->SetLocalEulerAngles({0.0f, glm::degrees(a), 0.0f});
      // Parts 0 and 1 are dark; the rest take one colour on even rings and the other on odd ones.
      part->AddComponent<engine::MeshRenderer>(box, p < kDeadlyParts ? deadly : (i % 2 ? ringB : ringA));
      // AnimateStage() works out a part's angle from its index here, so the order must match the
      // angles above.
      ring.parts.push_back(part);
    }
  }
  // A child of the stage and not of the tower, so the ball does not turn with the rings.
  ball_ = stage->AddChild("Ball");
  ball_->AddComponent<engine::MeshRenderer>(engine::primitives::Sphere(kBallRadius, 28, 14), material(kBall));
}

void VideoSpot::BuildScreen(engine::Node* screen) {
  screen->AddComponent<engine::RectTransform>();
  canvas_ = screen->AddComponent<engine::Canvas>();
  canvas_->SetSortOrder(kSortOrder);

  // Takes every tap that is not on the close control: nothing falls through to the game.
  engine::RectTransform* blocker = engine::RectTransform::Create(screen, "Blocker");
  blocker->StretchToParent();
  blocker->node()->AddComponent<engine::UiImage>()->SetColor({0.0f, 0.0f, 0.0f, 0.0f});

  const engine::Sprite& rounded = engine::UiSprites::RoundedRect();
  const engine::Sprite& circle = engine::UiSprites::Circle();

  engine::UiImage* badge =
      Panel(screen, "Badge", rounded, {0.0f, 1.0f}, {170.0f, -110.0f}, {280.0f, 84.0f}, kShade);
  badge_ = Label(badge->node(), "Text", "AD", 44.0f, {0.0f, 0.0f});

  engine::UiImage* seconds =
      Panel(screen, "SecondsLeft", circle, {1.0f, 1.0f}, {-120.0f, -120.0f}, {140.0f, 140.0f}, kShade);
  secondsRing_ = Panel(seconds->node(), "Ring", circle, {0.5f, 0.5f}, {0.0f, 0.0f}, {140.0f, 140.0f},
                       {1.0f, 1.0f, 1.0f, 0.35f});
  secondsRing_->SetType(engine::UiImage::Type::Filled);
  secondsRing_->SetFillMethod(engine::UiImage::FillMethod::Radial360);
  secondsRing_->SetFillOrigin(engine::UiImage::FillOrigin::Top);
  // Covers the middle of the ring and leaves a rim (140 - 110) / 2 = 15 wide to show the time
  // left.
  Panel(seconds->node(), "Hole", circle, {0.5f, 0.5f}, {0.0f, 0.0f}, {110.0f, 110.0f}, kShade);
  secondsLeft_ = Label(seconds->node(), "Number", "", 58.0f, {0.0f, 0.0f});

  // The close control: a round button with a cross of two bars.
  engine::UiImage* closeImage = Panel(screen, "Close", circle, {1.0f, 1.0f}, {-300.0f, -120.0f},
                                      {130.0f, 130.0f}, {1.0f, 1.0f, 1.0f, 0.9f});
  // Panel() switches taps off, and the button added below needs them.
  closeImage->SetRaycastTarget(true);
  close_ = closeImage->node();
  for (float angle : {45.0f, -45.0f}) {
    engine::UiImage* bar = Panel(close_, "Bar", rounded, {0.5f, 0.5f}, {0.0f, 0.0f}, {76.0f, 16.0f}, kInk);
    bar->node()->SetLocalEulerAngles({0.0f, 0.0f, angle});
  }
  close_->AddComponent<engine::Button>()->AddListener([this] { closeRequested_ = true; });
  close_->SetActive(false);

  engine::RectTransform* title =
      engine::RectTransform::Create(screen, "Title", {0.5f, 0.5f}, {0.0f, 430.0f}, {1000.0f, 520.0f});
  // One alpha on the group fades the card together with its labels.
  titleCard_ = title->node()->AddComponent<engine::CanvasGroup>();
  Label(title->node(), "Name", "VORLINTZ 3D", 140.0f, {0.0f, 120.0f});
  Label(title->node(), "Line1", "Hold to smash down the tower", 54.0f, {0.0f, -40.0f});
  Label(title->node(), "Line2", "Dodge the dark rings!", 54.0f, {0.0f, -120.0f});

  engine::RectTransform* end =
      engine::RectTransform::Create(screen, "End", {0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 640.0f});
  endCard_ = end->node()->AddComponent<engine::CanvasGroup>();
  end->node()->AddComponent<engine::UiImage>(rounded)->SetColor(kShade);
  end->node()->GetComponent<engine::UiImage>()->SetType(engine::UiImage::Type::Sliced);
  Label(end->node(), "Name", "VORLINTZ 3D", 110.0f, {0.0f, 170.0f});
  Label(end->node(), "Line", "Free on your phone", 56.0f, {0.0f, 40.0f});
  // Part of the picture: it has no Button, and Panel() makes it ignore taps.
  engine::UiImage* play =
      Panel(end->node(), "Play", rounded, {0.5f, 0.5f}, {0.0f, -160.0f}, {520.0f, 150.0f}, kRingA);
  Label(play->node(), "Text", "PLAY NOW", 70.0f, {0.0f, 0.0f});

  engine::UiImage* track = Panel(screen, "Progress", rounded, {0.5f, 0.0f}, {0.0f, 60.0f}, {960.0f, 22.0f},
                                 {1.0f, 1.0f, 1.0f, 0.3f});
  progress_ = Panel(track->node(), "Fill", rounded, {0.5f, 0.5f}, {0.0f, 0.0f}, {960.0f, 22.0f}, kBall);
  // Replaces the sliced type that Panel() chose for the rounded sprite, as the bar is drawn by its
  // fill amount.
  progress_->SetType(engine::UiImage::Type::Filled);
  progress_->SetFillMethod(engine::UiImage::FillMethod::Horizontal);
}

// ------------------------------------------------------------------------------ animation

float VideoSpot::SmashTime(int ring) const {
  // The moment a ring breaks, spread evenly between the two cards. In a 15 second spot the
  // smashing runs from 3 to 12, so ring 0 breaks at 4 and ring 8 at 12.
  const float first = play_.seconds * kCardShare;
  const float last = play_.seconds * (1.0f - kCardShare);
  return first + (last - first) * static_cast<float>(ring + 1) / kSmashes;
}

void VideoSpot::Animate() {
  AnimateStage();
  AnimateScreen();
}

void VideoSpot::AnimateStage() {
  const float s = position_;
  tower_->SetLocalEulerAngles({0.0f, kTowerTurn * s, 0.0f});

  // The ball's flight: from the ring it last smashed (or stands on) to the one it lands on.
  const float first = play_.seconds * kCardShare;
  const float last = play_.seconds * (1.0f - kCardShare);
  float from = RingTop(0);
  float to = RingTop(0);
  float u = 0.0f;
  // The second test catches a spot of no length, where the interval below would be 0 and divide by
  // zero.
  if (s < first || last <= first) {
    u = std::fmod(s, kIdleBounce) / kIdleBounce;
  } else if (s < last) {
    const float interval = (last - first) / kSmashes;
    // Rounding close to the end could give 9; the cap keeps k on the last smashed ring. In a 15
    // second spot at 5.5 s the interval is 1, so k is 2 and the ball is halfway (u = 0.5) from
    // ring 1 to ring 2.
    const int k = std::min(static_cast<int>((s - first) / interval), kSmashes - 1);
    // For k = 0 the ball starts and lands on ring 0, as there is no ring above it.
    from = RingTop(std::max(k - 1, 0));
    to = RingTop(k);
    u = (s - first - static_cast<float>(k) * interval) / interval;
  } else {
    from = to = RingTop(kSmashes - 1);
    u = std::fmod(s - last, kIdleBounce) / kIdleBounce;
  }
  // The parabola is 0 at both ends and reaches kBounceHeight at u = 0.5; the radius is added so
  // that the ball rests on the face instead of sinking in.
  const float ballY = glm::mix(from, to, u) + 4.0f * kBounceHeight * u * (1.0f - u) + kBallRadius;
  // The side of the tower that faces the camera, which stands at z = -7.2.
  ball_->SetLocalPosition({0.0f, ballY, -kRingRadius});
  // Follows the ring heights without the bounce, so the camera glides down and does not bob with
  // the ball.
  const float focus = glm::mix(from, to, Smooth(u));
  camera_->SetLocalPosition({0.0f, focus + 3.4f, -7.2f});
  camera_->SetLocalEulerAngles({24.0f, 0.0f, 0.0f});

  // Smashed rings fly apart outwards and sink, then are gone.
  for (int i = 0; i < kRings; ++i) {
    Ring& ring = rings_[static_cast<std::size_t>(i)];
    // Rings below the smashed ones get -1 and so count as standing for the whole spot.
    const float since = i < kSmashes ? s - SmashTime(i) : -1.0f;
    const bool standing = since < 0.0f;
    const bool gone = since >= kShatterSeconds;
    // Switches the node just when its state changes. It also brings back rings that an earlier
    // show left switched off.
    if (ring.node->activeSelf() == gone) ring.node->SetActive(!gone);
    if (gone) continue;
    // A standing ring is written with d = 0, which puts parts scattered by an earlier show back at
    // full size in their places.
    const float d = standing ? 0.0f : since;
    // Halfway through, at d = 0.3, the parts are at half size, 2.75 from the axis and 0.225 lower.
    const float scale = 1.0f - d / kShatterSeconds;
    for (std::size_t p = 0; p < ring.parts.size(); ++p) {
      const float a = glm::two_pi<float>() * static_cast<float>(p) / kPartsPerRing;
      const float r = kRingRadius + 3.5f * d;
      ring.parts[p]->SetLocalPosition({r * std::sin(a), -2.5f * d * d, r * std::cos(a)});
      ring.parts[p]->SetLocalScale(glm::vec3(scale));
    }
  }
}

void VideoSpot::AnimateScreen() {
  const float s = position_;
  // Keeps the two divisions below defined for a spot of zero length.
  const float length = std::max(play_.seconds, 0.001f);
  const float titleEnd = play_.seconds * kCardShare;
  const float endStart = play_.seconds * (1.0f - kCardShare);
  // In a 15 second spot the title is solid until 2.65 and gone at 3; the end card comes in from 12
  // to 12.35.
  titleCard_->SetAlpha(1.0f - Smooth((s - (titleEnd - kCardFade)) / kCardFade));
  endCard_->SetAlpha(Smooth((s - endStart) / kCardFade));
  const float left = std::max(play_.seconds - s, 0.0f);
  // Rounded up, so 0.2 s left still reads 1 and 0 appears at the very end.
  secondsLeft_->SetText(std::to_string(static_cast<int>(std::ceil(left))));
  secondsRing_->SetFillAmount(left / length);
  progress_->SetFillAmount(s / length);
  badge_->SetText(play_.testMode ? "TEST AD" : "AD");
  // Update() decides closeShown_; the node follows it here and is touched just when the two
  // differ.
  if (close_->activeSelf() != closeShown_) close_->SetActive(closeShown_);
}

}  // namespace platform
