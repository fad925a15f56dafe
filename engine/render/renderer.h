#pragma once
// Renderer: the frame's drawing, as a world subsystem. In OnRender it gathers the active
// cameras, lights, mesh renderers, sprites, particle systems and trails from the registry,
// culls them per camera, draws opaque geometry sorted by material and mesh (instancing
// materials as one call per mesh-and-material batch), then transparent things back to front,
// then the UI draw list on top. In OnEndOfFrame it serves screenshot requests. Its buffers are
// reused from frame to frame. The runner owns it (one per window, or per headless run), adds
// it to the world and swaps the window after each World::Frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/world.h"
#include "engine/render/pixel_image.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_frame.h"
#include "engine/render/ui_draw_list.h"

namespace engine {

class Camera;
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;
class TrailRenderer;

class Renderer : public Subsystem {
 public:
  struct Settings {
    // Hemisphere ambient: surfaces facing up get sky, facing down get ground (linear colour).
    glm::vec3 skyAmbient{0.36f, 0.37f, 0.42f};
    glm::vec3 groundAmbient{0.20f, 0.19f, 0.18f};
    bool frustumCulling = true;
    // Cameras drawing into the window are left out while an opaque UI quad covers it whole
    // (a loading screen): nothing of them could show. Off only to compare pictures.
    bool skipCoveredCameras = true;
    // A translucent UI quad over the whole window (a veil) is folded into the shading of what
    // lies under it rather than blended over it. Off only to compare pictures.
    bool foldVeils = true;
  };

  struct Stats {
    int drawCalls = 0;
    int triangles = 0;
    // CPU time of the last OnRender (gathering, batching and the backend's submission).
    double cpuMs = 0.0;
    int cameras = 0;
    int visibleRenderers = 0;
    // Renderers in the slices of render columns out of view: skipped without a test.
    int skippedRenderers = 0;
    int instances = 0;
  };

  explicit Renderer(std::unique_ptr<RenderBackend> backend);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The most recently made renderer still alive (game code reaches screenshots through it).
  static Renderer* Current();

  RenderBackend& backend() { return *backend_; }
  Settings settings;

  // The UI layer's list for each frame; it must outlive the frames it is set for.
  void SetUiDrawList(const UiDrawList* list) { ui_ = list; }

  // Writes the frame as a PNG at the end of the frame of the request (after end-of-frame
  // routines); `done` then hears whether it worked. Headless, it fails with a logged reason.
  void RequestScreenshot(std::string path, std::function<void(bool ok)> done = {});
  // Reads the frame drawn last, top row first (valid until the window swaps).
  bool CaptureRGBA(PixelImage& out);

  const Stats& stats() const { return stats_; }
  // What the last frame sent to the backend (tests look at batches here).
  const RenderFrame& lastFrame() const { return frame_; }

  void OnRender() override;
  void OnEndOfFrame() override;

 private:
  struct Item {
    // Opaque: shader, material, mesh. Transparent: sorting order (biased to unsigned).
    uint32_t k0 = 0, k1 = 0, k2 = 0;
    float depth = 0.0f;
    uint64_t seq = 0;
    enum class Kind : uint8_t { Mesh, Sprite, Particles, Trail } kind = Kind::Mesh;
    const void* object = nullptr;
    // Transparent: what it draws with (material, and mesh or texture); nullptr never batches.
    const void* batchMaterial = nullptr;
    const void* batchSource = nullptr;
    // Transparent: the place of its batch in the drawing order, then its own.
    uint32_t batchRank = 0, order = 0;
    // Opaque: the depth of the nearest item of its batch.
    float batchDepth = 0.0f;
  };
  struct View {
    glm::mat4 viewProj{1.0f};
    glm::vec4 planes[6];
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
  };
  struct ScreenshotRequest {
    std::string path;
    std::function<void(bool)> done;
  };

  void BuildFrame();
  void BuildLighting();
  // Picks the UI's veils that are folded into the picture (RenderFrame::foldedVeils).
  void FoldVeils(const UiDrawList::Cover* cover);
  void BuildPass(const Camera& camera);
  void GatherOpaqueAndTransparent(const View& view);
  void GatherMesh(const MeshRenderer& r, const View& view);
  void GroupTransparentBatches();
  void OrderOpaqueNearFirst();
  void EmitOpaque();
  void EmitTransparent(const View& view);
  void EmitMesh(const MeshRenderer& r);
  void EmitSprite(const SpriteRenderer& s, const View& view);
  void EmitParticles(const ParticleSystem& ps, const View& view);
  void EmitTrail(const TrailRenderer& t, const View& view);
  // Starts a dynamic command or extends the previous one when it draws the same way.
  DrawCommand& DynamicCommand(const Material* material, Texture* texture);
  bool Visible(const View& view, const Bounds& b) const;
  void CountStats();

  std::unique_ptr<RenderBackend> backend_;
  const UiDrawList* ui_ = nullptr;
  RenderFrame frame_;
  std::vector<Item> opaque_;
  std::vector<Item> transparent_;
  std::vector<uint32_t> batchHeads_;
  std::vector<Camera*> cameras_;
  std::vector<ScreenshotRequest> screenshots_;
  std::vector<ScreenshotRequest> serving_;
  PixelImage capture_;
  Stats stats_;
  uint32_t passFirstCommand_ = 0;
  bool loggedBackgroundOnMesh_ = false;
};

}  // namespace engine
