/*
 * Turns the registered cameras, lights and renderers into one RenderFrame and hands it to the
 * backend. OnRender builds the frame, submits it and counts it; BuildFrame makes a pass per
 * camera, each gathering visible items, sorting them and emitting commands that merge with the one
 * before where they can. The item lists are scratch storage refilled for each pass, while frame_
 * collects the output of them all. Items and commands hold plain pointers to components, materials
 * and meshes, so those must outlive the submit. Screenshots wait in a queue until OnEndOfFrame.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include <glm/gtc/matrix_access.hpp>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_column.h"
#include "engine/render/render_registry.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"

namespace engine {
namespace {
// The renderer constructed last. A destructor clears it only if it still names that renderer, so
// an older one going away leaves a newer one current.
Renderer* gCurrent = nullptr;

// Moves signed sorting orders into unsigned range without changing their order: -1 becomes
// 0x7fffffff, 0 becomes 0x80000000 and 1 becomes 0x80000001.
constexpr uint32_t kSortingOrderBias = 0x80000000u;
// Below this a trail segment is treated as a standing point (no direction to build from).
constexpr float kMinSegmentLength = 1e-5f;

// Keys are shader, material, mesh, so items that can share a draw call end up side by side. The
// creation number settles ties, because the registry's lists change order when something is
// removed.
bool ItemLessOpaque(const auto& a, const auto& b) {
  if (a.k0 != b.k0) return a.k0 < b.k0;
  if (a.k1 != b.k1) return a.k1 < b.k1;
  if (a.k2 != b.k2) return a.k2 < b.k2;
  return a.seq < b.seq;
}

// The sorting order in k0 outranks depth: a sprite of order 1 is drawn after everything of order
// 0, however far away it is.
bool ItemLessTransparent(const auto& a, const auto& b) {
  if (a.k0 != b.k0) return a.k0 < b.k0;
  if (a.depth != b.depth) return a.depth > b.depth;  // far first
  return a.seq < b.seq;
}

// Corners go round the quad, and the two triangles share the diagonal from first to third: base 4
// gives 4, 5, 6 and 4, 6, 7.
void AddQuadIndices(std::vector<uint32_t>& idx, uint32_t base) {
  idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}
}  // namespace

Renderer::Renderer(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) { gCurrent = this; }

Renderer::~Renderer() {
  if (gCurrent == this) gCurrent = nullptr;
  for (ScreenshotRequest& r : screenshots_) {
    log::Warn("Screenshot '{}' dropped: the renderer closed before the frame ended", r.path);
    // Requests still waiting are answered with false, so a caller that waits for its callback is
    // not left hanging.
    if (r.done) r.done(false);
  }
}

Renderer* Renderer::Current() { return gCurrent; }

void Renderer::RequestScreenshot(std::string path, std::function<void(bool)> done) {
  screenshots_.push_back({std::move(path), std::move(done)});
}

bool Renderer::CaptureRGBA(PixelImage& out) { return backend_->ReadPixels(out); }

void Renderer::OnRender() {
  const auto start = std::chrono::steady_clock::now();
  BuildFrame();
  backend_->Submit(frame_);
  // Every canvas and the GPU have taken what they needed of this frame's pixels.
  Texture::ReleaseQueuedPixels();
  // Counting reads frame_, which stays intact until the next BuildFrame resets it. The time taken
  // below includes building, submitting and counting.
  CountStats();
  stats_.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Renderer::OnEndOfFrame() {
  if (screenshots_.empty()) return;
  // A callback may ask for another screenshot; that one waits for the next frame.
  serving_.swap(screenshots_);
  // One read serves all the requests of this frame; if it fails, each of them fails.
  const bool read = backend_->ReadPixels(capture_);
  for (ScreenshotRequest& r : serving_) {
    const bool ok = read && WritePng(r.path, capture_);
    if (ok)
      log::Info("Screenshot written to '{}' ({}x{})", r.path, capture_.width, capture_.height);
    else
      log::Error("Screenshot '{}' failed", r.path);
    if (r.done) r.done(ok);
  }
  serving_.clear();
}

void Renderer::BuildFrame() {
  frame_.Reset();
  frame_.drawableSize = backend_->drawableSize();
  frame_.windowSize = backend_->windowSize();
  BuildLighting();

  RenderRegistry& reg = RenderRegistry::Get();
  // Trails follow their nodes once a frame, whatever the number of cameras.
  for (TrailRenderer* t : reg.trails.items()) t->SampleNode();

  // Sorting works on a copy: the registry's slots remember positions in its own list, and
  // reordering that list would break removal.
  cameras_.assign(reg.cameras.items().begin(), reg.cameras.items().end());
  // Lower depth is drawn first, so a higher one lands on top. Cameras of equal depth go in order
  // of creation, which keeps the picture steady from frame to frame.
  std::sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->creationSeq() < b->creationSeq();
  });
  // Reset once a frame and added to by each pass, so a renderer seen by two cameras counts twice.
  stats_.visibleRenderers = 0;
  stats_.skippedRenderers = 0;
  const UiDrawList::Cover* cover = nullptr;
  if (ui_ && settings.skipCoveredCameras)
    cover = ui_->LastCoverOf(glm::vec4(0.0f, 0.0f, glm::vec2(frame_.windowSize)));
  // Render targets are still drawn under a cover: the UI above it may show them.
  for (const Camera* c : cameras_)
    if (!cover || c->targetTexture) BuildPass(*c);
  // This and the cover's skip values below must be set before FoldVeils, which asks
  // frame_.UiIndices what is still drawn.
  if (ui_ && !ui_->commands().empty()) frame_.ui = ui_;
  if (cover) {
    // Clearing to the cover's colour is the cover: opaque, it replaced every pixel alike.
    frame_.clearColor = cover->color;
    frame_.uiFirstCommand = cover->command;
    // Skips what the command holds before the cover's quad and the quad's own 6 indices: an offset
    // of 12 skips 18.
    frame_.uiSkippedIndices = cover->offset + 6;
  }
  if (ui_ && settings.foldVeils) FoldVeils(cover);
}

// Moves full-window veils out of the UI's drawing into frame_.foldedVeils, from which the frame
// computes tints. It needs the finished passes, since it looks through their commands for additive
// materials. Leaving early is harmless at any point: veils already listed stay folded, and the
// rest are drawn as usual.
void Renderer::FoldVeils(const UiDrawList::Cover* cover) {
  // Added light saturates the framebuffer before a veil is blended over it, which no tint
  // can give back: with any in the window, the veils are drawn.
  for (const CameraPass& pass : frame_.passes) {
    // A render target is not beneath the window's veils, so additive light inside one does not
    // matter.
    if (pass.target) continue;
    for (uint32_t i = 0; i < pass.commandCount; ++i)
      if (frame_.commands[pass.firstCommand + i].material->blend() == BlendMode::Additive) return;
  }
  const glm::vec2 window(frame_.windowSize);
  const auto& commands = ui_->commands();
  // Carries on from veil to veil, so each UI command is looked at once.
  std::size_t checked = cover ? cover->command : 0;  // commands before it are not drawn
  for (const UiDrawList::Veil& v : ui_->veils()) {
    // One that a cover hides, or that leaves part of the window undimmed, is drawn.
    if (cover && v.command <= cover->command) continue;
    // The rectangle holds its left, top, right and bottom edges. On a 800 by 600 window, (0, 0,
    // 800, 600) folds and (0, 0, 800, 599) does not.
    if (v.rect.x > 0.0f || v.rect.y > 0.0f || v.rect.z < window.x || v.rect.w < window.y) continue;
    // The solid-colour program takes no tint: a veil over something it draws is drawn too,
    // and so is every later one, which lies over that as well.
    for (; checked < v.command; ++checked) {
      const UiDrawList::Command& c = commands[checked];
      uint32_t first = 0, count = 0;
      // For a command whose veil was folded in an earlier round, UiIndices already leaves the
      // veil's quad out, so it only counts here if something else in it is drawn.
      if (!c.texture && !c.outlined && frame_.UiIndices(checked, first, count)) return;
    }
    frame_.foldedVeils.push_back({v.command, v.color});
  }
}

// The frame carries a single sun: the light whose strongest channel, after intensity, is the
// largest. Colour (1, 0.5, 0.2) at intensity 2 has strength 2 and beats a white light at 1.5.
void Renderer::BuildLighting() {
  Lighting& l = frame_.lighting;
  l.skyAmbient = settings.skyAmbient;
  l.groundAmbient = settings.groundAmbient;
  l.sunColor = glm::vec3(0.0f);
  // Starting below zero lets even a light of zero strength supply a direction.
  float best = -1.0f;
  for (const Light* light : RenderRegistry::Get().lights.items()) {
    const glm::vec3 c = light->color * light->intensity;
    const float strength = std::max(c.r, std::max(c.g, c.b));
    if (strength > best) {
      best = strength;
      l.sunColor = c;
      l.sunDirection = light->direction();
    }
  }
}

// Adds one camera's pass to the frame. The view built here is used for culling, for depth and for
// turning billboards, particles and trails towards the camera.
void Renderer::BuildPass(const Camera& camera) {
  Texture* target = camera.targetTexture.get();
  const glm::ivec2 size = target ? glm::ivec2(target->width(), target->height()) : frame_.drawableSize;
  CameraPass pass;
  pass.target = target;
  // The rectangle is in fractions of the target's or window's size: (0.5, 0, 0.5, 1) on 1920 by
  // 1080 gives (960, 0, 960, 1080).
  pass.viewport = {static_cast<int>(std::lround(camera.viewportRect.x * static_cast<float>(size.x))),
                   static_cast<int>(std::lround(camera.viewportRect.y * static_cast<float>(size.y))),
                   static_cast<int>(std::lround(camera.viewportRect.z * static_cast<float>(size.x))),
                   static_cast<int>(std::lround(camera.viewportRect.w * static_cast<float>(size.y)))};
  // An empty viewport draws nothing, and its height would be a zero divisor in the aspect just
  // below.
  if (pass.viewport.z <= 0 || pass.viewport.w <= 0) return;
  const float aspect = static_cast<float>(pass.viewport.z) / static_cast<float>(pass.viewport.w);
  pass.view = camera.viewMatrix();
  pass.projection = camera.projectionMatrix(aspect);
  const Node* n = camera.node();

  View view;
  view.viewProj = pass.projection * pass.view;
  view.position = n ? n->position() : glm::vec3(0.0f);
  if (n) {
    const glm::quat q = n->rotation();
    view.forward = q * glm::vec3(0, 0, 1);
    view.right = q * glm::vec3(1, 0, 0);
    view.up = q * glm::vec3(0, 1, 0);
  }
  pass.position = view.position;
  // Frustum planes (inside where dot(plane.xyz, p) + plane.w >= 0), from the combined matrix.
  const glm::mat4& m = view.viewProj;
  // Clip space keeps points where -w <= x, y, z <= w. Each bound is a sum or difference of w's row
  // with another row, so x >= -w becomes r3 + r0. The planes are not normalised; the tests that
  // use them depend on signs and ratios only.
  const glm::vec4 r0 = glm::row(m, 0), r1 = glm::row(m, 1), r2 = glm::row(m, 2), r3 = glm::row(m, 3);
  view.planes[0] = r3 + r0;
  view.planes[1] = r3 - r0;
  view.planes[2] = r3 + r1;
  view.planes[3] = r3 - r1;
  view.planes[4] = r3 + r2;
  view.planes[5] = r3 - r2;

  switch (camera.clearFlags) {
    case CameraClear::Background:
      pass.clearColor = pass.clearDepth = true;
      pass.color = camera.backgroundColor;
      if (camera.backgroundMaterial) {
        // Only a background shader can fill the viewport by itself; a material of another kind
        // lends just its colour to the clear.
        if (camera.backgroundMaterial->shader().kind() == ShaderKind::Background)
          pass.background = camera.backgroundMaterial.get();
        else
          pass.color = camera.backgroundMaterial->color();
      }
      break;
    case CameraClear::SolidColor:
      pass.clearColor = pass.clearDepth = true;
      pass.color = camera.backgroundColor;
      break;
    case CameraClear::DepthOnly: pass.clearDepth = true; break;
    case CameraClear::Nothing: break;
  }

  // Marks where this pass begins. EmitMesh and DynamicCommand do not merge with commands before
  // it, or an instance of this camera would be drawn in the previous camera's pass.
  passFirstCommand_ = static_cast<uint32_t>(frame_.commands.size());
  GatherOpaqueAndTransparent(view);
  EmitOpaque();
  EmitTransparent(view);
  pass.firstCommand = passFirstCommand_;
  pass.commandCount = static_cast<uint32_t>(frame_.commands.size()) - passFirstCommand_;
  frame_.passes.push_back(pass);
}

// Rejects a box only when it lies wholly outside one plane. A box near a frustum corner may pass
// though it is not visible, which costs a draw but never loses anything.
bool Renderer::Visible(const View& view, const Bounds& b) const {
  if (!settings.frustumCulling) return true;
  if (b.isEmpty()) return false;
  const glm::vec3 c = b.center(), e = b.extents();
  for (const glm::vec4& p : view.planes) {
    const glm::vec3 nrm{p};
    // How far the box extends along the plane's normal: extents (1, 1, 1) with normal (0.6, 0.8,
    // 0) reach 1.4 from the centre.
    const float reach = e.x * std::fabs(nrm.x) + e.y * std::fabs(nrm.y) + e.z * std::fabs(nrm.z);
    if (glm::dot(nrm, c) + p.w + reach < 0.0f) return false;
  }
  return true;
}

// Sorts one renderer into the opaque or the transparent list, or drops it. Flat-list and column
// renderers both come through here, so they are culled and keyed alike.
void Renderer::GatherMesh(const MeshRenderer& r, const View& view) {
  if (!r.mesh_ || !r.material_) return;
  const Material& mat = *r.material_;
  if (mat.shader().kind() != ShaderKind::Surface) {
    // Logged once for the life of the renderer, as the same mesh would otherwise report on every
    // frame.
    if (!loggedBackgroundOnMesh_) {
      log::Error("MeshRenderer on '{}' uses the background shader '{}', which cannot draw meshes; skipped",
                 r.node() ? r.node()->path() : "?", mat.shader().name());
      loggedBackgroundOnMesh_ = true;
    }
    return;
  }
  const Bounds& b = r.bounds();
  if (!Visible(view, b)) return;
  ++stats_.visibleRenderers;
  Item it;
  it.kind = Item::Kind::Mesh;
  it.object = &r;
  it.seq = r.creationSeq();
  if (mat.transparent()) {
    // Meshes have no sorting order of their own and take the place of order 0, among sprites of
    // that order.
    it.k0 = kSortingOrderBias;
    it.depth = glm::dot(b.center() - view.position, view.forward);
    it.batchMaterial = &mat;
    it.batchSource = r.drawnMesh().get();
    transparent_.push_back(it);
  } else {
    // These three keys define an opaque batch; OrderOpaqueNearFirst compares the same three.
    it.k0 = mat.shader().index();
    it.k1 = mat.id();
    it.k2 = r.drawnMesh()->id();
    it.depth = glm::dot(b.center() - view.position, view.forward);
    opaque_.push_back(it);
  }
}

// Fills both lists for one view and leaves them in drawing order. Depth is measured along the
// camera's forward axis, not as straight distance, so items in a plane facing the camera are
// equally deep.
void Renderer::GatherOpaqueAndTransparent(const View& view) {
  opaque_.clear();
  transparent_.clear();
  RenderRegistry& reg = RenderRegistry::Get();
  auto depthOf = [&](const glm::vec3& p) { return glm::dot(p - view.position, view.forward); };

  for (const MeshRenderer* r : reg.meshRenderers.items()) GatherMesh(*r, view);
  // A column's slices out of view are skipped whole, their renderers never touched.
  for (const RenderColumn* column : reg.columns.items()) {
    // With culling off every slice is visited, to match Visible, which then accepts everything.
    const auto [first, last] = settings.frustumCulling ? column->VisibleRange(view.planes)
                                                       : std::pair<int, int>{0, column->sliceCount()};
    int visited = 0;
    for (int i = first; i < last; ++i) {
      for (const MeshRenderer* r : column->members(i))
        if (r->drawable_) GatherMesh(*r, view);
      visited += static_cast<int>(column->members(i).size());
    }
    // Counts members of the slices outside the run; those culled singly inside it are not
    // included.
    stats_.skippedRenderers += column->memberCount() - visited;
  }
  for (const SpriteRenderer* s : reg.sprites.items()) {
    if (s->color().a <= 0.0f) continue;
    const Bounds b = s->bounds();
    // A billboard's corners turn with the camera, while bounds() is given no view, so billboards
    // are not tested.
    if (!s->billboard() && !Visible(view, b)) continue;
    ++stats_.visibleRenderers;
    Item it;
    it.kind = Item::Kind::Sprite;
    it.object = s;
    it.seq = s->creationSeq();
    it.k0 = static_cast<uint32_t>(s->sortingOrder()) + kSortingOrderBias;
    it.depth = depthOf(s->node() ? s->node()->position() : glm::vec3(0.0f));
    it.batchMaterial = s->material().get();
    it.batchSource = s->texture().get();
    transparent_.push_back(it);
  }
  for (const ParticleSystem* ps : reg.particleSystems.items()) {
    if (ps->particleCount() == 0) continue;
    const Bounds b = ps->bounds();
    if (!Visible(view, b)) continue;
    ++stats_.visibleRenderers;
    Item it;
    it.kind = Item::Kind::Particles;
    it.object = ps;
    it.seq = ps->creationSeq();
    it.k0 = kSortingOrderBias;
    it.depth = depthOf(b.center());
    it.batchMaterial = ps->material().get();
    it.batchSource = ps->texture().get();
    transparent_.push_back(it);
  }
  for (const TrailRenderer* t : reg.trails.items()) {
    // EmitTrail reads the last point and the node without checking, and this line is what
    // guarantees both. Trails are not culled.
    if (t->pointCount() == 0 || !t->node()) continue;
    ++stats_.visibleRenderers;
    Item it;
    it.kind = Item::Kind::Trail;
    it.object = t;
    it.seq = t->creationSeq();
    it.k0 = kSortingOrderBias;
    it.depth = depthOf(t->node()->position());
    // batchMaterial stays unset for a trail, which keeps GroupTransparentBatches from moving it.
    transparent_.push_back(it);
  }
  // This first sort puts the members of a batch next to each other, which OrderOpaqueNearFirst
  // needs to find them in one walk.
  std::sort(opaque_.begin(), opaque_.end(),
            [](const Item& a, const Item& b) { return ItemLessOpaque(a, b); });
  OrderOpaqueNearFirst();
  std::sort(transparent_.begin(), transparent_.end(),
            [](const Item& a, const Item& b) { return ItemLessTransparent(a, b); });
  GroupTransparentBatches();
}

// Opaque batches (one shader, material and mesh each) are drawn nearest first, and so are the
// instances inside each: what the depth buffer then hides behind them is never shaded. The
// picture is the same in any order; only the work differs.
void Renderer::OrderOpaqueNearFirst() {
  const auto sameBatch = [](const Item& a, const Item& b) {
    return a.k0 == b.k0 && a.k1 == b.k1 && a.k2 == b.k2;
  };
  // Gives each member of a run the depth of its nearest one. Batch A at depths 5 and 9 and batch B
  // at 3 and 20 come out as B 3, B 20, A 5, A 9.
  for (std::size_t i = 0; i < opaque_.size();) {
    std::size_t j = i;
    float nearest = opaque_[i].depth;
    for (; j < opaque_.size() && sameBatch(opaque_[i], opaque_[j]); ++j)
      nearest = std::min(nearest, opaque_[j].depth);
    for (std::size_t k = i; k < j; ++k) opaque_[k].batchDepth = nearest;
    i = j;
  }
  std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
    if (a.batchDepth != b.batchDepth) return a.batchDepth < b.batchDepth;
    // Two batches may be equally near. Comparing their keys before the single depths keeps them
    // from interleaving, which would split them into many draw calls.
    if (a.k0 != b.k0 || a.k1 != b.k1 || a.k2 != b.k2) return ItemLessOpaque(a, b);
    if (a.depth != b.depth) return a.depth < b.depth;
    return a.seq < b.seq;
  });
}

// Transparent things that draw alike (one material with one mesh or texture: the fading rings
// of a run of fiery smashes, the particle systems of one effect) are drawn together, at the
// place of the farthest of them, so their number never adds draw calls. Among themselves they
// stay farthest first; only their order against other kinds of transparent things near them
// can change, where small, short-lived effects overlap.
void Renderer::GroupTransparentBatches() {
  batchHeads_.clear();
  bool joinedAny = false;
  // The list is sorted far to near here, so the first member met is the farthest and lends its
  // rank to the rest. A1, B, A2 get ranks 0, 1, 0 and are drawn as A1, A2, B.
  for (std::size_t i = 0; i < transparent_.size(); ++i) {
    Item& it = transparent_[i];
    it.order = static_cast<uint32_t>(i);
    it.batchRank = it.order;
    if (!it.batchMaterial) continue;
    bool joined = false;
    for (const uint32_t h : batchHeads_) {
      const Item& head = transparent_[h];
      // k0 is part of the match, so an item is never pulled across into another sorting order.
      if (head.k0 == it.k0 && head.batchMaterial == it.batchMaterial && head.batchSource == it.batchSource &&
          head.kind == it.kind) {
        it.batchRank = head.batchRank;
        joined = true;
        joinedAny = true;
        break;
      }
    }
    if (!joined) batchHeads_.push_back(it.order);
  }
  if (!joinedAny) return;
  std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) {
    if (a.batchRank != b.batchRank) return a.batchRank < b.batchRank;
    // `order` is the place before grouping, so members of one batch keep their far-to-near order.
    return a.order < b.order;
  });
}

// Appends one instance and either extends the last command or opens a new one. Its callers go
// through sorted lists, and merging only with the last command keeps that order.
void Renderer::EmitMesh(const MeshRenderer& r) {
  const Material* mat = r.material_.get();
  const Mesh* mesh = r.drawnMesh().get();
  const auto index = static_cast<uint32_t>(frame_.instances.size());
  const glm::mat4 model = r.node() ? r.node()->localToWorld() : glm::mat4(1.0f);
  // When another mesh is drawn in place of the renderer's own, fromDrawn_ is applied to its
  // vertices first and the node's transform after it.
  frame_.instances.push_back({r.drawnMesh_ ? model * r.fromDrawn_ : model, r.tint_});
  // Every mesh draws through the instanced program, so consecutive renderers of one mesh and
  // material merge whatever the material's instancing flag says: the picture is the same.
  if (frame_.commands.size() > passFirstCommand_) {
    DrawCommand& last = frame_.commands.back();
    // A command covers one unbroken run of instances: with first 10 and count 3 it can only take
    // instance 13.
    if (last.kind == DrawCommand::Kind::Mesh && last.material == mat && last.mesh == mesh &&
        last.first + last.count == index) {
      ++last.count;
      return;
    }
  }
  DrawCommand c;
  c.kind = DrawCommand::Kind::Mesh;
  c.material = mat;
  c.mesh = mesh;
  c.first = index;
  c.count = 1;
  frame_.commands.push_back(c);
}

void Renderer::EmitOpaque() {
  for (const Item& it : opaque_) EmitMesh(*static_cast<const MeshRenderer*>(it.object));
}

// Finds or opens the command that the next generated triangles belong to. The caller appends its
// indices and raises `count` by the same number. The reference points into frame_.commands, so it
// is good only until another command is added.
DrawCommand& Renderer::DynamicCommand(const Material* material, Texture* texture) {
  const auto first = static_cast<uint32_t>(frame_.dynamicIndices.size());
  if (frame_.commands.size() > passFirstCommand_) {
    DrawCommand& last = frame_.commands.back();
    // Indices must follow on directly from the command's last one, as a command draws one unbroken
    // range.
    if (last.kind == DrawCommand::Kind::Dynamic && last.material == material && last.texture == texture &&
        last.first + last.count == first)
      return last;
  }
  DrawCommand c;
  c.kind = DrawCommand::Kind::Dynamic;
  c.material = material;
  c.texture = texture;
  c.first = first;
  frame_.commands.push_back(c);
  return frame_.commands.back();
}

void Renderer::EmitTransparent(const View& view) {
  for (const Item& it : transparent_) {
    switch (it.kind) {
      case Item::Kind::Mesh: EmitMesh(*static_cast<const MeshRenderer*>(it.object)); break;
      case Item::Kind::Sprite: EmitSprite(*static_cast<const SpriteRenderer*>(it.object), view); break;
      case Item::Kind::Particles: EmitParticles(*static_cast<const ParticleSystem*>(it.object), view); break;
      case Item::Kind::Trail: EmitTrail(*static_cast<const TrailRenderer*>(it.object), view); break;
    }
  }
}

// Writes a sprite as a quad of four world-space vertices. A billboard takes position and scale
// from its node but its axes from the camera, so the node's rotation has no effect on it.
void Renderer::EmitSprite(const SpriteRenderer& s, const View& view) {
  const Node* n = s.node();
  if (!n) return;
  const glm::vec2 h = s.size() * 0.5f;
  glm::vec3 corners[4];  // top-left, top-right, bottom-right, bottom-left
  glm::vec3 normal;
  if (s.billboard()) {
    const glm::vec3 scale = n->lossyScale();
    const glm::vec3 c = n->position();
    const glm::vec3 rx = view.right * (h.x * scale.x), uy = view.up * (h.y * scale.y);
    corners[0] = c - rx + uy;
    corners[1] = c + rx + uy;
    corners[2] = c + rx - uy;
    corners[3] = c - rx - uy;
    normal = -view.forward;
  } else {
    const glm::mat4& m = n->localToWorld();
    const glm::vec2 local[4] = {{-h.x, h.y}, {h.x, h.y}, {h.x, -h.y}, {-h.x, -h.y}};
    for (int i = 0; i < 4; ++i) corners[i] = glm::vec3(m * glm::vec4(local[i], 0.0f, 1.0f));
    // An unturned sprite faces local -z, towards a camera that looks along +z.
    normal = glm::normalize(glm::vec3(m * glm::vec4(0, 0, -1, 0)));
  }
  const glm::vec4& r = s.uvRect();
  const float uLo = r.x, uHi = r.x + r.z, vLo = r.y, vHi = r.y + r.w;
  // Flipping swaps texture coordinates and leaves the corners alone, so the winding stays the
  // same. A rectangle from 0.25 to 0.75 flipped on x runs from 0.75 to 0.25.
  const float u0 = s.flipX() ? uHi : uLo, u1 = s.flipX() ? uLo : uHi;
  const float v0 = s.flipY() ? vHi : vLo, v1 = s.flipY() ? vLo : vHi;
  const glm::vec2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  DrawCommand& cmd = DynamicCommand(s.material().get(), s.texture().get());
  const auto base = static_cast<uint32_t>(frame_.dynamicVertices.size());
  for (int i = 0; i < 4; ++i) frame_.dynamicVertices.push_back({corners[i], normal, uvs[i], s.color()});
  AddQuadIndices(frame_.dynamicIndices, base);
  cmd.count += 6;
}

void Renderer::EmitParticles(const ParticleSystem& ps, const View& view) {
  DrawCommand& cmd = DynamicCommand(ps.material().get(), ps.texture().get());
  const glm::mat4 toWorld = ps.particleToWorld();
  const bool local = ps.settings.simulationSpace == SimulationSpace::Local;
  const glm::vec3 normal = -view.forward;
  constexpr glm::vec2 kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < ps.particleCount(); ++i) {
    const Particle& p = ps.particle(i);
    // Only the centre goes through the matrix; the quad is built around it in world space, so it
    // faces the camera in either simulation space.
    const glm::vec3 c = local ? glm::vec3(toWorld * glm::vec4(p.position, 1.0f)) : p.position;
    const float h = ps.SizeOf(p) * 0.5f;
    const glm::vec4 color = ps.ColorOf(p);
    const glm::vec3 rx = view.right * h, uy = view.up * h;
    const glm::vec3 corners[4] = {c - rx + uy, c + rx + uy, c + rx - uy, c - rx - uy};
    const auto base = static_cast<uint32_t>(frame_.dynamicVertices.size());
    for (int k = 0; k < 4; ++k) frame_.dynamicVertices.push_back({corners[k], normal, kUv[k], color});
    AddQuadIndices(frame_.dynamicIndices, base);
    cmd.count += 6;
  }
}

// Builds a ribbon of two vertices per point, widened to face the camera, with width and colour
// running from start to end values as the points age.
void Renderer::EmitTrail(const TrailRenderer& t, const View& view) {
  const glm::vec3 head = t.node()->position();
  const double now = Time::time();
  const int laid = t.pointCount();
  // The ribbon runs from the oldest point to the node itself, which may not have moved far
  // enough to lay its own point yet.
  const bool addHead = glm::distance(t.point(laid - 1).position, head) > kMinSegmentLength;
  const int total = laid + (addHead ? 1 : 0);
  if (total < 2) return;
  auto positionAt = [&](int i) { return i < laid ? t.point(i).position : head; };
  auto ageAt = [&](int i) {
    // The head has no laid time and counts as new; a lifetime of zero or less would be a bad
    // divisor. Otherwise a point laid 0.5 s ago in a trail of 2 s has age 0.25.
    if (t.time <= 0.0f || i >= laid) return 0.0f;
    return std::clamp(static_cast<float>((now - t.point(i).time) / static_cast<double>(t.time)), 0.0f, 1.0f);
  };
  DrawCommand& cmd = DynamicCommand(t.material().get(), nullptr);
  const auto base = static_cast<uint32_t>(frame_.dynamicVertices.size());
  glm::vec3 lastSide{0.0f};
  for (int i = 0; i < total; ++i) {
    const glm::vec3 p = positionAt(i);
    // The direction at a point runs from the neighbour before to the one after, which smooths
    // corners; at either end the point itself stands in for the missing neighbour.
    const glm::vec3 along = positionAt(std::min(i + 1, total - 1)) - positionAt(std::max(i - 1, 0));
    const glm::vec3 toCamera = view.position - p;
    glm::vec3 side = glm::cross(along, toCamera);
    const float len = glm::length(side);
    // The cross product vanishes when points coincide or the trail runs straight at the camera.
    // The side of the point before is then reused, so the ribbon does not twist or divide by zero.
    side = len > kMinSegmentLength ? side / len : lastSide;
    lastSide = side;
    // Age runs from 0 at the node to 1 at the oldest point.
    const float age = ageAt(i);
    const float width = t.startWidth + (t.endWidth - t.startWidth) * age;
    const glm::vec4 color = glm::mix(t.startColor, t.endColor, age);
    // Runs from 1 at the oldest point to 0 at the newest by index, not by distance. `total` is at
    // least 2 here, so the divisor is not zero.
    const float u = 1.0f - static_cast<float>(i) / static_cast<float>(total - 1);
    const glm::vec3 normal = glm::length(toCamera) > 0.0f ? glm::normalize(toCamera) : glm::vec3(0, 1, 0);
    frame_.dynamicVertices.push_back({p + side * (width * 0.5f), normal, {u, 0.0f}, color});
    frame_.dynamicVertices.push_back({p - side * (width * 0.5f), normal, {u, 1.0f}, color});
  }
  for (int i = 0; i + 1 < total; ++i) {
    const uint32_t a = base + static_cast<uint32_t>(2 * i);
    // Point i owns vertices 2i and 2i + 1, so segment 0 joins pairs 0, 1 and 2, 3 as triangles 0,
    // 1, 3 and 0, 3, 2.
    frame_.dynamicIndices.insert(frame_.dynamicIndices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    cmd.count += 6;
  }
}

// Works out the statistics from the frame's data rather than from the backend, so they are the
// same whichever backend drew it.
void Renderer::CountStats() {
  stats_.drawCalls = 0;
  stats_.triangles = 0;
  stats_.instances = static_cast<int>(frame_.instances.size());
  stats_.cameras = static_cast<int>(frame_.passes.size());
  for (const CameraPass& pass : frame_.passes) {
    if (pass.background) {
      ++stats_.drawCalls;
      ++stats_.triangles;  // one triangle covers the screen
    }
    for (uint32_t i = 0; i < pass.commandCount; ++i) {
      const DrawCommand& c = frame_.commands[pass.firstCommand + i];
      ++stats_.drawCalls;
      if (c.kind == DrawCommand::Kind::Mesh)
        stats_.triangles += static_cast<int>(c.mesh->triangleCount() * c.count);
      else
        stats_.triangles += static_cast<int>(c.count / 3);
    }
  }
  if (frame_.ui) {
    for (std::size_t i = 0; i < frame_.ui->commands().size(); ++i) {
      uint32_t first = 0, count = 0;
      // UI commands wholly hidden by the cover, or left empty by a folded veil, cost no draw call
      // and are not counted.
      if (!frame_.UiIndices(i, first, count)) continue;
      ++stats_.drawCalls;
      stats_.triangles += static_cast<int>(count / 3);
    }
  }
}

}  // namespace engine
