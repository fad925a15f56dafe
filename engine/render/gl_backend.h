#pragma once
// GlBackend: draws RenderFrames with OpenGL ES 3.0 in the window's context. Programs are
// built at set-up, from the program cache where it holds them and compiled otherwise; a
// failure is logged with the shader's name and GL's info log (the draws that needed it are
// skipped). Meshes and textures upload lazily and again after
// a change; per-frame data (instances, streamed vertices, the UI) goes through a few reused
// buffers. It must be destroyed before the window whose context it uses.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl_shader_sources.h"
#include "engine/render/gpu_release_queue.h"
#include "engine/render/program_binary_cache.h"
#include "engine/render/render_backend.h"

namespace engine {

class Window;

class GlBackend : public RenderBackend {
 public:
  // nullptr (logged) when the window's context cannot run the engine's shaders. Linked
  // programs are kept in `programCache` (a folder; empty keeps none) where the driver can
  // hand them out, and taken from there by later runs.
  static std::unique_ptr<GlBackend> Create(Window& window, std::filesystem::path programCache = {});
  ~GlBackend() override;
  GlBackend(const GlBackend&) = delete;
  GlBackend& operator=(const GlBackend&) = delete;

  const char* name() const override { return "gles3"; }
  glm::ivec2 drawableSize() const override;
  glm::ivec2 windowSize() const override;
  void Submit(const RenderFrame& frame) override;
  bool ReadPixels(PixelImage& out) override;
  // GL programs built so far, the UI's included, and how many of them came from the cache
  // (tests).
  int programCount() const;
  int programsFromCache() const { return programsFromCache_; }
  // What the GPU holds of a texture uploaded here, rows top first in its format (tests read a
  // GPU-resident page this way). False when it has no GPU copy in this context or GL refuses.
  bool ReadTexture(const Texture& texture, std::vector<uint8_t>& out);

 private:
  // A uniform a material sets to zero: its GL type says how many components.
  struct ZeroedUniform {
    int location = -1;
    uint32_t type = 0;
  };
  // One per shader (and its untextured variant): the program it builds, or draws through.
  struct Program {
    uint32_t id = 0;
    bool tried = false;
    bool looked = false;  // `source` was looked up (shader's base entry)
    // Another shader's program that this one draws through (same sources).
    Program* shared = nullptr;
    const gl::ShaderSource* source = nullptr;
    int viewProj = -1, cameraPos = -1, toSun = -1, sunColor = -1, ambientMid = -1, ambientHalfSpan = -1;
    // The lit program's specular terms, made from the material and the frame's sun.
    int specPower = -1, specLight = -1;
    int mainTex = -1, screenSize = -1, glyphTex = -1;
    int tint = -1;
    glm::vec4 tintValue = RenderFrame::kNoTint;  // what u_Tint holds
    // Where this shader's properties go in the program it draws with, in the shader's order.
    std::vector<int> properties;
    // This shader's shininess and specular colour among them (-1: it has none, which reads 0).
    int shininessProperty = -1, specColorProperty = -1;
    // That program's material uniforms this shader has no property for (another shader's
    // emission): they read zero, whatever a material of the other shader left in them.
    std::vector<ZeroedUniform> zeroed;
    bool linearColors = false;
    uint32_t passStamp = 0;  // frame uniforms are set once per pass
    const Material* lastMaterial = nullptr;
  };
  struct StreamBuffer {
    uint32_t id = 0;
    std::size_t capacity = 0;
  };
  enum class Blend : uint8_t { Unknown, Off, Alpha, Additive };

  GlBackend(Window& window, std::filesystem::path programCache);
  bool Init();
  void ReleaseQueued();
  // The shader's entry, or nullptr when it has no program to draw with. `white`: the draw
  // has no texture (it would sample the white texel).
  Program* ProgramFor(const Shader& shader, bool white);
  // The program an entry draws with: its own, or the one it shares.
  static Program& Drawn(Program& entry) { return entry.shared ? *entry.shared : entry; }
  // A program already built from the same sources, or nullptr.
  Program* SameProgram(const gl::ShaderSource& source, bool variant);
  // Finds the shader's properties, and the material uniforms it lacks, in `drawn`.
  static void BindProperties(Program& entry, const Program& drawn, const Shader& shader);
  bool Build(Program& p, const char* label, const char* vertex, const char* fragment,
             const char* defines = nullptr);
  // The program stored under `key`, linked from the cache; 0 when it has none the driver takes.
  uint32_t LinkCached(uint64_t key);
  // Compiles and links the sources; 0 (logged) on failure. Kept in the cache under `key`.
  uint32_t CompileAndLink(uint64_t key, const char* label, const char* vertex, const char* fragment,
                          const char* defines);
  void UseProgram(Program& p, const CameraPass& pass, const Lighting& lighting);
  // The program's tint (RenderFrame's folded veils), for a draw of blend mode `blend`.
  static void SetTint(Program& p, const glm::vec4& tint, Blend blend);
  // Sets the material's properties through the shader's entry, and what the lit program makes
  // of them with the frame's sun.
  void ApplyMaterial(Program& entry, const Material& m, const Lighting& lighting);
  void BindTexture(Texture* texture);
  // Writes a GPU-resident texture's pending regions, borders and all, into its storage.
  void WriteRegions(Texture& texture);
  // The same on texture unit 1 (the UI's glyph page), leaving unit 0 active.
  void BindGlyphTexture(Texture* texture);
  bool EnsureMesh(const Mesh& mesh);
  void Upload(StreamBuffer& buffer, uint32_t target, const void* data, std::size_t bytes);
  void SetBlend(Blend b);
  void SetDepth(bool test, bool write);
  void SetCull(bool cull);
  void SetDepthOffset(bool on);
  // `cleared`: the frame's clear already cleared this pass's colour and depth.
  void DrawPass(const RenderFrame& frame, const CameraPass& pass, bool cleared);
  // The pass into its render target, or the window.
  void DrawPassInto(const RenderFrame& frame, const CameraPass& pass, bool cleared);
  void DrawBackground(const RenderFrame& frame, const CameraPass& pass, const glm::vec4& tint);
  void DrawMeshCommand(const DrawCommand& c);
  void DrawDynamicCommand(const DrawCommand& c);
  void DrawUi(const RenderFrame& frame);
  // The UI program for a command, bound with this frame's screen size and `tint`.
  bool UseUiProgram(const UiDrawList::Command& c, const RenderFrame& frame, const glm::vec4& tint);
  Program& UiProgramFor(gl::UiProgram kind);
  // Builds whatever program has not been tried yet, for every shader and the UI.
  void BuildEveryProgram();
  // Binds the framebuffer that draws into a render-target texture, making it on first use;
  // false (logged once) when the driver refuses it.
  bool BindTarget(Texture& target);
  void ReleaseTarget(uint32_t textureHandle);

  Window& window_;
  ProgramBinaryCache programCache_;
  std::string driver_;  // vendor, renderer and version: part of every cached program's key
  int programsFromCache_ = 0;
  uint32_t context_ = 0;
  std::vector<Program> programs_;    // by Shader::index()
  Program ui_[gl::kUiProgramCount];  // by gl::UiProgram
  uint32_t uiStamp_ = 0;             // frames, for the UI programs' screen size
  uint32_t whiteTexture_ = 0;
  uint32_t emptyVao_ = 0;
  uint32_t dynamicVao_ = 0;
  uint32_t uiVao_ = 0;
  StreamBuffer instances_, dynamicVertices_, dynamicIndices_, uiVertices_, uiIndices_;
  std::vector<GpuRelease> releases_;
  // Single-channel textures widened for upload where the GL has no texture swizzle (WebGL 2).
  std::vector<uint8_t> swizzleStaging_;
  // Framebuffers of render-target textures, by the texture's GL name.
  struct Target {
    uint32_t texture = 0;
    uint32_t framebuffer = 0;
    uint32_t depth = 0;
    bool failed = false;
  };
  std::vector<Target> targets_;
  uint32_t passStamp_ = 0;
  uint32_t boundProgram_ = 0;
  uint32_t boundTexture_ = 0;
  uint32_t boundGlyphTexture_ = 0;
  Blend blend_ = Blend::Unknown;
  int depthTest_ = -1, depthWrite_ = -1, cull_ = -1, depthOffset_ = -1;
};

}  // namespace engine
