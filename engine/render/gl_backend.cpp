#include "engine/render/gl_backend.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>

#include <GLES3/gl3.h>

#include "engine/core/log.h"
#include "engine/render/gl_check.h"
#include "engine/render/gl_shader_sources.h"
#include "engine/render/gpu_release_queue.h"
#include "engine/render/window.h"

namespace engine {
namespace {
// Attribute locations shared with gl_shader_sources.cpp.
constexpr GLuint kAttrPosition = 0, kAttrNormal = 1, kAttrUV = 2, kAttrColor = 3;
constexpr GLuint kAttrModel0 = 4, kAttrInstanceColor = 8;
constexpr GLuint kUiPosition = 0, kUiUV = 1, kUiColor = 2, kUiRimColor = 3, kUiGlyphRect = 4, kUiRimReach = 5;
constexpr GLint kVec4 = 4;

static_assert(sizeof(DynamicVertex) == 12 * sizeof(float),
              "mesh and streamed vertices share one packed layout");
static_assert(sizeof(InstanceData) == 20 * sizeof(float), "instance data is a packed matrix and colour");
static_assert(sizeof(UiVertex) == 19 * sizeof(float), "UI vertices are packed");

// A colour as a shader under `tint` gives it (a clear is what a shader would have drawn).
glm::vec4 Tinted(const glm::vec4& color, const glm::vec4& tint) {
  return {glm::vec3(color) * tint.a + glm::vec3(tint), color.a};
}

const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Enables a float attribute of `size` components at byte `offset` of a vertex `stride` long.
void FloatAttribute(GLuint location, GLint size, std::size_t stride, std::size_t offset) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride), Offset(offset));
}

void VertexLayout() {
  constexpr std::size_t stride = sizeof(DynamicVertex);
  FloatAttribute(kAttrPosition, 3, stride, offsetof(DynamicVertex, position));
  FloatAttribute(kAttrNormal, 3, stride, offsetof(DynamicVertex, normal));
  FloatAttribute(kAttrUV, 2, stride, offsetof(DynamicVertex, uv));
  FloatAttribute(kAttrColor, 4, stride, offsetof(DynamicVertex, color));
}

// Points the instance attributes at `first` in the bound instance buffer.
void InstancePointers(uint32_t first) {
  const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
  const std::size_t base = static_cast<std::size_t>(first) * sizeof(InstanceData);
  for (GLuint col = 0; col < 4; ++col)
    glVertexAttribPointer(kAttrModel0 + col, kVec4, GL_FLOAT, GL_FALSE, stride,
                          Offset(base + col * sizeof(glm::vec4)));
  glVertexAttribPointer(kAttrInstanceColor, kVec4, GL_FLOAT, GL_FALSE, stride,
                        Offset(base + offsetof(InstanceData, color)));
}

std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  if (length <= 1) return "(no info log)";
  std::string text(static_cast<std::size_t>(length), '\0');
  if (program)
    glGetProgramInfoLog(object, length, nullptr, text.data());
  else
    glGetShaderInfoLog(object, length, nullptr, text.data());
  while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
  return text;
}

// `defines` (or nullptr) goes in right after the source's #version line.
GLuint Compile(GLenum stage, const char* source, const char* label, const char* defines = nullptr) {
  GLuint s = glCreateShader(stage);
  if (s == 0) {
    gl::Check("glCreateShader");
    return 0;
  }
  const std::string_view text = source;
  if (defines && text.starts_with(gl::kVersionLine)) {
    const char* parts[3] = {source, defines, source + gl::kVersionLine.size()};
    const GLint lengths[3] = {static_cast<GLint>(gl::kVersionLine.size()), -1, -1};
    glShaderSource(s, 3, parts, lengths);
  } else {
    glShaderSource(s, 1, &source, nullptr);
  }
  glCompileShader(s);
  GLint ok = GL_FALSE;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    log::Error("Shader '{}': the {} stage failed to compile:\n{}", label,
               stage == GL_VERTEX_SHADER ? "vertex" : "fragment", InfoLog(s, false));
    glDeleteShader(s);
    return 0;
  }
  return s;
}

const char* GlString(GLenum name) {
  const GLubyte* s = glGetString(name);
  return s ? reinterpret_cast<const char*>(s) : "?";
}

// Area-weighted vertex normals, for meshes that came without any.
void ComputeNormals(const Mesh& mesh, std::vector<DynamicVertex>& v) {
  const auto& idx = mesh.indices();
  for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
    DynamicVertex &a = v[idx[t]], &b = v[idx[t + 1]], &c = v[idx[t + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    a.normal += face;
    b.normal += face;
    c.normal += face;
  }
  for (DynamicVertex& x : v) {
    const float len = glm::length(x.normal);
    x.normal = len > 0.0f ? x.normal / len : glm::vec3(0, 1, 0);
  }
}

// A colour property as a program reads it: authored (sRGB), or converted for one that lights
// in linear light (alpha as it is).
glm::vec4 AsProgramReadsIt(const glm::vec4& v, bool linear) {
  if (!linear) return v;
  return {gl::SrgbToLinear(v.r), gl::SrgbToLinear(v.g), gl::SrgbToLinear(v.b), v.a};
}

}  // namespace

std::unique_ptr<GlBackend> GlBackend::Create(Window& window, std::filesystem::path programCache) {
  std::unique_ptr<GlBackend> b(new GlBackend(window, std::move(programCache)));
  if (!b->Init()) return nullptr;
  return b;
}

GlBackend::GlBackend(Window& window, std::filesystem::path programCache)
    : window_(window), programCache_(std::move(programCache)) {}

bool GlBackend::Init() {
  const std::string_view version = GlString(GL_VERSION);
  log::Info("GL: {} | {} | GLSL {}", version, GlString(GL_RENDERER), GlString(GL_SHADING_LANGUAGE_VERSION));
  if (version.find("OpenGL ES 3") == std::string_view::npos) {
    log::Error("The window's context is '{}', not OpenGL ES 3: the renderer cannot run (try --headless)",
               version);
    return false;
  }
  context_ = GpuReleaseQueue::OpenContext();
  programs_.resize(2 * Shader::count());
  // A driver that offers no binary format cannot take a cached program (and one that does
  // not know the query has none either).
  if (programCache_.enabled()) {
    GLint binaryFormats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &binaryFormats);
    glGetError();
    if (binaryFormats <= 0) programCache_ = ProgramBinaryCache();
  }
  driver_ = std::string(GlString(GL_VENDOR)) + '\n' + GlString(GL_RENDERER) + '\n' + std::string(version);

  glGenTextures(1, &whiteTexture_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  boundTexture_ = whiteTexture_;

  for (StreamBuffer* b : {&instances_, &dynamicVertices_, &dynamicIndices_, &uiVertices_, &uiIndices_})
    glGenBuffers(1, &b->id);
  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &dynamicVao_);
  glGenVertexArrays(1, &uiVao_);

  glBindVertexArray(dynamicVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynamicVertices_.id);
  VertexLayout();
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIndices_.id);

  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVertices_.id);
  constexpr std::size_t uiStride = sizeof(UiVertex);
  FloatAttribute(kUiPosition, 2, uiStride, offsetof(UiVertex, position));
  FloatAttribute(kUiUV, 2, uiStride, offsetof(UiVertex, uv));
  FloatAttribute(kUiColor, 4, uiStride, offsetof(UiVertex, color));
  FloatAttribute(kUiRimColor, 4, uiStride, offsetof(UiVertex, rimColor));
  FloatAttribute(kUiGlyphRect, 4, uiStride, offsetof(UiVertex, glyphRect));
  FloatAttribute(kUiRimReach, 3, uiStride, offsetof(UiVertex, rimReach));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices_.id);
  glBindVertexArray(0);

  // Streamed geometry has no instance arrays: it reads these constants (identity, white).
  glVertexAttrib4f(kAttrModel0 + 0, 1, 0, 0, 0);
  glVertexAttrib4f(kAttrModel0 + 1, 0, 1, 0, 0);
  glVertexAttrib4f(kAttrModel0 + 2, 0, 0, 1, 0);
  glVertexAttrib4f(kAttrModel0 + 3, 0, 0, 0, 1);
  glVertexAttrib4f(kAttrInstanceColor, 1, 1, 1, 1);

  // The camera mirrors z to keep the world's left-handed picture (see camera.cpp), which turns
  // counter-clockwise triangles clockwise on screen.
  glFrontFace(GL_CW);
  glDepthFunc(GL_LEQUAL);
  glPolygonOffset(-1.0f, -1.0f);

  // The atlas program draws nearly every interface: without it nothing can be shown.
  const gl::ShaderSource& ui = gl::UiShaderSource(gl::UiProgram::Paged);
  ui_[0].tried = true;
  if (!Build(ui_[0], "UI", ui.vertex, ui.fragment)) return false;
  // Every other program a material could ask for is built now too, so that none needs the
  // compiler in play, and the compiler is let go before anything is drawn. Its tables (Mesa's
  // built-in function library is several megabytes) would otherwise still be held when the
  // first draw starts the driver's code generator, itself several megabytes at its start: the
  // two at once were the process's highest memory. What the tables held is reused by the code
  // generator's start; the rest goes back to the system when the session trims the heap after
  // the first scene's first frame.
  BuildEveryProgram();
  glReleaseShaderCompiler();
  return gl::Check("GL backend set-up");
}

GlBackend::~GlBackend() {
  if (context_ == 0) return;
  ReleaseQueued();
  for (const Target& t : targets_) {
    glDeleteFramebuffers(1, &t.framebuffer);
    glDeleteRenderbuffers(1, &t.depth);
  }
  for (Program& p : programs_)
    if (p.id) glDeleteProgram(p.id);
  for (Program& p : ui_)
    if (p.id) glDeleteProgram(p.id);
  glDeleteTextures(1, &whiteTexture_);
  for (StreamBuffer* b : {&instances_, &dynamicVertices_, &dynamicIndices_, &uiVertices_, &uiIndices_})
    glDeleteBuffers(1, &b->id);
  for (GLuint* vao : {&emptyVao_, &dynamicVao_, &uiVao_}) glDeleteVertexArrays(1, vao);
  GpuReleaseQueue::CloseContext(context_);
}

int GlBackend::programCount() const {
  int n = 0;
  for (const Program& p : programs_) n += p.id ? 1 : 0;
  for (const Program& p : ui_) n += p.id ? 1 : 0;
  return n;
}

glm::ivec2 GlBackend::drawableSize() const { return window_.drawableSize(); }
glm::ivec2 GlBackend::windowSize() const { return window_.size(); }

void GlBackend::ReleaseQueued() {
  GpuReleaseQueue::Drain(releases_);
  for (const GpuRelease& r : releases_) {
    GLuint h = r.handle;
    switch (r.kind) {
      case GpuObjectKind::Texture:
        if (boundTexture_ == h) boundTexture_ = 0;
        ReleaseTarget(h);
        if (boundGlyphTexture_ == h) boundGlyphTexture_ = 0;
        glDeleteTextures(1, &h);
        break;
      case GpuObjectKind::Buffer: glDeleteBuffers(1, &h); break;
      case GpuObjectKind::VertexArray: glDeleteVertexArrays(1, &h); break;
    }
  }
  releases_.clear();
}

bool GlBackend::Build(Program& p, const char* label, const char* vertex, const char* fragment,
                      const char* defines) {
  const uint64_t key = ProgramBinaryCache::KeyOf(driver_, {vertex, defines ? defines : "", fragment});
  GLuint prog = LinkCached(key);
  if (prog) {
    ++programsFromCache_;
  } else {
    prog = CompileAndLink(key, label, vertex, fragment, defines);
    if (!prog) return false;
  }
  p.id = prog;
  p.viewProj = glGetUniformLocation(prog, "u_ViewProj");
  p.cameraPos = glGetUniformLocation(prog, "u_CameraPos");
  p.toSun = glGetUniformLocation(prog, "u_ToSun");
  p.sunColor = glGetUniformLocation(prog, "u_SunColor");
  p.ambientMid = glGetUniformLocation(prog, "u_AmbientMid");
  p.ambientHalfSpan = glGetUniformLocation(prog, "u_AmbientHalfSpan");
  p.specPower = glGetUniformLocation(prog, "u_SpecPower");
  p.specLight = glGetUniformLocation(prog, "u_SpecLight");
  p.mainTex = glGetUniformLocation(prog, "u_MainTex");
  p.screenSize = glGetUniformLocation(prog, "u_ScreenSize");
  p.glyphTex = glGetUniformLocation(prog, "u_GlyphTex");
  p.tint = glGetUniformLocation(prog, "u_Tint");
  glUseProgram(prog);
  boundProgram_ = prog;
  p.tintValue = RenderFrame::kNoTint;
  if (p.tint >= 0) glUniform4fv(p.tint, 1, &p.tintValue[0]);
  if (p.mainTex >= 0) glUniform1i(p.mainTex, 0);
  if (p.glyphTex >= 0) glUniform1i(p.glyphTex, 1);
  return gl::Check("glLinkProgram");
}

GLuint GlBackend::LinkCached(uint64_t key) {
  if (!programCache_.enabled()) return 0;
  const std::optional<ProgramBinaryCache::Binary> binary = programCache_.Load(key);
  if (!binary) return 0;
  GLuint prog = glCreateProgram();
  glProgramBinary(prog, binary->format, binary->bytes.data(), static_cast<GLsizei>(binary->bytes.size()));
  GLint ok = GL_FALSE;
  glGetProgramiv(prog, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return prog;
  // A driver refuses what an older version of itself wrote, or what it cannot read (which it
  // may also report as an error): the sources build the program again and replace the file.
  glGetError();
  log::Debug("program cache: the driver refused {}", programCache_.FileOf(key).string());
  glDeleteProgram(prog);
  programCache_.Forget(key);
  return 0;
}

GLuint GlBackend::CompileAndLink(uint64_t key, const char* label, const char* vertex, const char* fragment,
                                 const char* defines) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, label);
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, label, defines) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    return 0;
  }
  GLuint prog = glCreateProgram();
  glAttachShader(prog, vs);
  glAttachShader(prog, fs);
  if (programCache_.enabled()) glProgramParameteri(prog, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glLinkProgram(prog);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(prog, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    log::Error("Shader '{}': linking failed:\n{}", label, InfoLog(prog, true));
    glDeleteProgram(prog);
    return 0;
  }
  if (programCache_.enabled()) {
    GLint length = 0;
    glGetProgramiv(prog, GL_PROGRAM_BINARY_LENGTH, &length);
    ProgramBinaryCache::Binary binary;
    binary.bytes.resize(static_cast<std::size_t>(std::max(length, 0)));
    GLsizei written = 0;
    GLenum format = 0;
    if (length > 0) glGetProgramBinary(prog, length, &written, &format, binary.bytes.data());
    // A driver may give no binary after all; the next run compiles again.
    glGetError();
    binary.bytes.resize(static_cast<std::size_t>(std::max(written, 0)));
    binary.format = format;
    if (!binary.bytes.empty()) programCache_.Store(key, binary);
  }
  return prog;
}

GlBackend::Program* GlBackend::ProgramFor(const Shader& shader, bool white) {
  Program& base = programs_[2 * shader.index()];
  if (!base.looked) {
    base.looked = true;
    base.source = gl::FindShaderSource(shader.name());
  }
  const gl::ShaderSource* src = base.source;
  // The untextured variant where the shader has one. Set-up builds them all (BuildEveryProgram).
  const bool variant = white && src && src->whiteVariant;
  Program& p = programs_[2 * shader.index() + (variant ? 1 : 0)];
  if (!p.tried) {
    p.tried = true;
    if (!src) {
      log::Error("Shader '{}' has no GL program; what uses it is not drawn", shader.name());
    } else {
      p.shared = SameProgram(*src, variant);
      if (!p.shared && Build(p, shader.name().c_str(), src->vertex, src->fragment,
                             variant ? "#define VZ_WHITE\n" : nullptr))
        p.linearColors = src->linearColors;
      if (Drawn(p).id) BindProperties(p, Drawn(p), shader);
    }
  }
  return Drawn(p).id ? &p : nullptr;
}

GlBackend::Program* GlBackend::SameProgram(const gl::ShaderSource& src, bool variant) {
  // Shaders that differ only in render state or in properties (the sprite and particle
  // shaders, and the unlit one with its emission) compile to the same program, and a driver
  // keeps every program's compiled stages for as long as it lives: the second name draws
  // through the first one's program, each with its own uniform locations.
  for (std::size_t i = variant ? 1 : 0; i < programs_.size(); i += 2) {
    Program& other = programs_[i];
    const gl::ShaderSource* theirs = programs_[i & ~std::size_t{1}].source;
    if (other.id != 0 && theirs && theirs->vertex == src.vertex && theirs->fragment == src.fragment &&
        theirs->linearColors == src.linearColors)
      return &other;
  }
  return nullptr;
}

void GlBackend::BindProperties(Program& entry, const Program& drawn, const Shader& shader) {
  for (const ShaderProperty& prop : shader.properties()) {
    if (prop.name == "_Shininess") entry.shininessProperty = static_cast<int>(entry.properties.size());
    if (prop.name == "_SpecColor") entry.specColorProperty = static_cast<int>(entry.properties.size());
    entry.properties.push_back(glGetUniformLocation(drawn.id, ("u" + prop.name).c_str()));
  }
  GLint count = 0;
  glGetProgramiv(drawn.id, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char name[64];
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(drawn.id, static_cast<GLuint>(i), sizeof(name), &length, &size, &type, name);
    // Material properties are floats and vectors; samplers and matrices are the frame's.
    if (type != GL_FLOAT && type != GL_FLOAT_VEC2 && type != GL_FLOAT_VEC3 && type != GL_FLOAT_VEC4) continue;
    const GLint location = glGetUniformLocation(drawn.id, name);
    const int frame[] = {drawn.cameraPos,  drawn.toSun,           drawn.sunColor,
                         drawn.ambientMid, drawn.ambientHalfSpan, drawn.specPower,
                         drawn.specLight,  drawn.screenSize,      drawn.tint};
    if (location < 0 || std::find(std::begin(frame), std::end(frame), location) != std::end(frame) ||
        std::find(entry.properties.begin(), entry.properties.end(), location) != entry.properties.end())
      continue;
    entry.zeroed.push_back({location, type});
  }
}

void GlBackend::UseProgram(Program& p, const CameraPass& pass, const Lighting& l) {
  if (boundProgram_ != p.id) {
    glUseProgram(p.id);
    boundProgram_ = p.id;
  }
  if (p.passStamp == passStamp_) return;
  p.passStamp = passStamp_;
  p.lastMaterial = nullptr;
  const glm::mat4 viewProj = pass.projection * pass.view;
  if (p.viewProj >= 0) glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  if (p.cameraPos >= 0) glUniform3fv(p.cameraPos, 1, &pass.position[0]);
  if (p.toSun >= 0) {
    const glm::vec3 toSun = -l.sunDirection;
    glUniform3fv(p.toSun, 1, &toSun[0]);
  }
  if (p.sunColor >= 0) glUniform3fv(p.sunColor, 1, &l.sunColor[0]);
  if (p.ambientMid >= 0) {
    const glm::vec3 mid = (l.skyAmbient + l.groundAmbient) * 0.5f;
    glUniform3fv(p.ambientMid, 1, &mid[0]);
  }
  if (p.ambientHalfSpan >= 0) {
    const glm::vec3 halfSpan = (l.skyAmbient - l.groundAmbient) * 0.5f;
    glUniform3fv(p.ambientHalfSpan, 1, &halfSpan[0]);
  }
  // The sky's dither works in the viewport's own pixels (a render target's too).
  if (p.screenSize >= 0)
    glUniform2f(p.screenSize, static_cast<float>(pass.viewport.z), static_cast<float>(pass.viewport.w));
}

void GlBackend::SetTint(Program& p, const glm::vec4& tint, Blend blend) {
  // Added light is scaled alone: the veil's own colour is in what it is added to.
  const glm::vec4 t = blend == Blend::Additive ? glm::vec4(0.0f, 0.0f, 0.0f, tint.a) : tint;
  if (p.tint < 0 || p.tintValue == t) return;
  p.tintValue = t;
  glUniform4fv(p.tint, 1, &t[0]);
}

void GlBackend::ApplyMaterial(Program& entry, const Material& m, const Lighting& lighting) {
  Program& p = Drawn(entry);
  if (p.lastMaterial == &m) return;  // a material cannot change within a pass
  p.lastMaterial = &m;
  const auto& props = m.shader().properties();
  for (std::size_t i = 0; i < props.size() && i < entry.properties.size(); ++i) {
    const GLint loc = entry.properties[i];
    if (loc < 0) continue;
    const glm::vec4& v = m.propertyValue(i);
    if (props[i].type == ShaderProperty::Type::Float) {
      glUniform1f(loc, v.x);
    } else {
      const glm::vec4 color = AsProgramReadsIt(v, p.linearColors);
      glUniform4fv(loc, 1, &color[0]);
    }
  }
  if (p.specPower >= 0) {
    const float shininess = entry.shininessProperty >= 0
                                ? m.propertyValue(static_cast<std::size_t>(entry.shininessProperty)).x
                                : 0.0f;
    const float e = std::max(shininess * 128.0f, 1.0f);
    glUniform2f(p.specPower, e / std::numbers::ln2_v<float>, (e + 8.0f) / 8.0f);
  }
  if (p.specLight >= 0) {
    glm::vec3 specular{0.0f};
    if (entry.specColorProperty >= 0)
      specular = AsProgramReadsIt(m.propertyValue(static_cast<std::size_t>(entry.specColorProperty)),
                                  p.linearColors);
    const glm::vec3 light = specular * lighting.sunColor * 0.25f;
    glUniform3fv(p.specLight, 1, &light[0]);
  }
  static constexpr GLfloat kZero[4] = {};
  for (const ZeroedUniform& z : entry.zeroed) {
    switch (z.type) {
      case GL_FLOAT: glUniform1fv(z.location, 1, kZero); break;
      case GL_FLOAT_VEC2: glUniform2fv(z.location, 1, kZero); break;
      case GL_FLOAT_VEC3: glUniform3fv(z.location, 1, kZero); break;
      default: glUniform4fv(z.location, 1, kZero); break;
    }
  }
}

void GlBackend::BindGlyphTexture(Texture* t) {
  // Uploads (if needed) through unit 0, then moves the texture to unit 1.
  BindTexture(t);
  const GLuint handle = boundTexture_;
  if (boundGlyphTexture_ != handle) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, handle);
    glActiveTexture(GL_TEXTURE0);
    boundGlyphTexture_ = handle;
  }
}

void GlBackend::BindTexture(Texture* t) {
  GLuint handle = whiteTexture_;
  if (t && t->width() > 0 && t->height() > 0) {
    if (t->gpuContext != context_) {
      // A name from a context that is gone means nothing here.
      t->gpuHandle = 0;
      t->gpuVersion = 0;
      t->gpuContext = context_;
    }
    if (t->gpuHandle == 0) glGenTextures(1, &t->gpuHandle);
    if (t->gpuVersion != t->version()) {
      glBindTexture(GL_TEXTURE_2D, t->gpuHandle);
      boundTexture_ = t->gpuHandle;
      const GLint filter = t->linearFilter() ? GL_LINEAR : GL_NEAREST;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      // A render target only needs its storage, which a camera fills; a GPU-resident texture
      // gets its regions written into it below.
      const bool storageOnly = t->renderTarget() || t->gpuResident();
      if (t->format() == TextureFormat::Alpha8) {
        // Sampled as white with the coverage as alpha, so every shader reads it like RGBA.
#ifdef __EMSCRIPTEN__
        // WebGL 2 leaves texture swizzle out; luminance-alpha samples as (L, L, L, A) there too.
        const std::vector<uint8_t>& coverage = t->pixels();
        swizzleStaging_.resize(coverage.size() * 2);
        for (std::size_t i = 0; i < coverage.size(); ++i) {
          swizzleStaging_[2 * i] = 255;
          swizzleStaging_[2 * i + 1] = coverage[i];
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, t->width(), t->height(), 0, GL_LUMINANCE_ALPHA,
                     GL_UNSIGNED_BYTE, storageOnly ? nullptr : swizzleStaging_.data());
#else
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t->width(), t->height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     storageOnly ? nullptr : t->pixels().data());
#endif
      } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     storageOnly ? nullptr : t->pixels().data());
      }
      t->gpuVersion = t->version();
      if (!gl::Check("glTexImage2D"))
        log::Error("Texture '{}' ({}x{}) failed to upload", t->name(), t->width(), t->height());
      else if (t->gpuResident())
        t->GpuStorageMade();
      else
        t->ReleasePixelsAfterFrame();  // the driver keeps its own copy; ours is made again if ever needed
    }
    if (!t->pendingWrites().empty()) WriteRegions(*t);
    handle = t->gpuHandle;
  }
  if (boundTexture_ != handle) {
    glBindTexture(GL_TEXTURE_2D, handle);
    boundTexture_ = handle;
  }
}

void GlBackend::WriteRegions(Texture& t) {
  glBindTexture(GL_TEXTURE_2D, t.gpuHandle);
  boundTexture_ = t.gpuHandle;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const int bpp = t.bytesPerPixel();
  for (const Texture::RegionWrite& r : t.pendingWrites()) {
    // A texture assigned anew since it was queued is not the one placed; its region stays empty.
    if (r.source->id() != r.sourceId) continue;
    const Texture& src = *r.source;
    const std::vector<uint8_t>& px = src.pixels();
    const int w = src.width(), h = src.height(), b = r.border;
#ifdef __EMSCRIPTEN__
    if (t.format() == TextureFormat::Alpha8) {
      // Widened to luminance-alpha, the border with it, in one piece.
      const int fw = w + 2 * b, fh = h + 2 * b;
      swizzleStaging_.resize(static_cast<std::size_t>(fw) * static_cast<std::size_t>(fh) * 2);
      for (int y = 0; y < fh; ++y) {
        const int sy = std::clamp(y - b, 0, h - 1);
        for (int x = 0; x < fw; ++x) {
          const std::size_t i = (static_cast<std::size_t>(y) * fw + x) * 2;
          swizzleStaging_[i] = 255;
          swizzleStaging_[i + 1] = px[static_cast<std::size_t>(sy) * w + std::clamp(x - b, 0, w - 1)];
        }
      }
      glTexSubImage2D(GL_TEXTURE_2D, 0, r.x - b, r.y - b, fw, fh, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                      swizzleStaging_.data());
      src.ReleasePixelsAfterFrame();
      continue;
    }
#endif
    const GLenum format = t.format() == TextureFormat::Alpha8 ? GL_RED : GL_RGBA;
    // Straight from the source's rows: a strip one texel wide steps down its rows, so the
    // border needs no staging copy.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, w);
    const auto put = [&](int x, int y, int width, int height, int fromX, int fromY) {
      const uint8_t* from =
          px.data() + (static_cast<std::size_t>(fromY) * static_cast<std::size_t>(w) + fromX) * bpp;
      glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, format, GL_UNSIGNED_BYTE, from);
    };
    put(r.x, r.y, w, h, 0, 0);
    for (int d = 1; d <= b; ++d) {
      put(r.x, r.y - d, w, 1, 0, 0);
      put(r.x, r.y + h - 1 + d, w, 1, 0, h - 1);
      put(r.x - d, r.y, 1, h, 0, 0);
      put(r.x + w - 1 + d, r.y, 1, h, w - 1, 0);
      for (int e = 1; e <= b; ++e) {
        put(r.x - d, r.y - e, 1, 1, 0, 0);
        put(r.x + w - 1 + d, r.y - e, 1, 1, w - 1, 0);
        put(r.x - d, r.y + h - 1 + e, 1, 1, 0, h - 1);
        put(r.x + w - 1 + d, r.y + h - 1 + e, 1, 1, w - 1, h - 1);
      }
    }
    src.ReleasePixelsAfterFrame();  // the page holds them; a font makes them again if ever needed
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  if (!gl::Check("glTexSubImage2D"))
    log::Error("Texture '{}': {} regions failed to upload", t.name(), t.pendingWrites().size());
  t.GpuWritesDone();
}

bool GlBackend::ReadTexture(const Texture& t, std::vector<uint8_t>& out) {
  out.clear();
  if (t.gpuHandle == 0 || t.gpuContext != context_ || t.width() <= 0 || t.height() <= 0) return false;
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.gpuHandle, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  std::vector<uint8_t> rgba;
  if (complete) {
    rgba.resize(static_cast<std::size_t>(t.width()) * static_cast<std::size_t>(t.height()) * 4);
    glReadPixels(0, 0, t.width(), t.height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  if (!gl::Check("reading a texture back") || !complete) return false;
  // A texture's first row is the framebuffer's first: no flip. Coverage reads back as red.
  if (t.format() == TextureFormat::Alpha8) {
    out.resize(rgba.size() / 4);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = rgba[4 * i];
  } else {
    out = std::move(rgba);
  }
  return true;
}

bool GlBackend::EnsureMesh(const Mesh& mesh) {
  Mesh::GpuState& g = mesh.gpu;
  if (g.context != context_) {
    const bool logged = g.invalidLogged;
    g = Mesh::GpuState{};
    g.context = context_;
    g.invalidLogged = logged;
  }
  if (g.vertexArray && g.version == mesh.version()) return true;
  std::string why;
  if (!mesh.Validate(&why) || mesh.indices().empty()) {
    if (!g.invalidLogged)
      log::Error("Mesh '{}' is not drawn: {}", mesh.name(), why.empty() ? "it has no triangles" : why);
    g.invalidLogged = true;
    return false;
  }
  std::vector<DynamicVertex> v(mesh.vertexCount());
  for (std::size_t i = 0; i < v.size(); ++i) {
    v[i].position = mesh.positions()[i];
    v[i].normal = mesh.normals().empty() ? glm::vec3(0.0f) : mesh.normals()[i];
    v[i].uv = mesh.uvs().empty() ? glm::vec2(0.0f) : mesh.uvs()[i];
    v[i].color = mesh.colors().empty() ? glm::vec4(1.0f) : mesh.colors()[i];
  }
  if (mesh.normals().empty()) ComputeNormals(mesh, v);

  if (!g.vertexArray) {
    glGenVertexArrays(1, &g.vertexArray);
    glGenBuffers(1, &g.vertexBuffer);
    glGenBuffers(1, &g.indexBuffer);
    glBindVertexArray(g.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
    VertexLayout();
    glBindBuffer(GL_ARRAY_BUFFER, instances_.id);
    for (GLuint a = kAttrModel0; a <= kAttrInstanceColor; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    InstancePointers(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indexBuffer);
  } else {
    glBindVertexArray(g.vertexArray);
  }
  glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(DynamicVertex)), v.data(),
               GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(uint32_t)),
               mesh.indices().data(), GL_STATIC_DRAW);
  g.version = mesh.version();
  if (!gl::Check("glBufferData (mesh upload)")) {
    log::Error("Mesh '{}' failed to upload", mesh.name());
    return false;
  }
  return true;
}

void GlBackend::Upload(StreamBuffer& b, uint32_t target, const void* data, std::size_t bytes) {
  if (bytes == 0) return;
  glBindBuffer(target, b.id);
  // Growing doubles, so a scene that settles stops reallocating; re-specifying the same size
  // each frame lets the driver hand out fresh storage instead of waiting on the last frame.
  if (bytes > b.capacity) b.capacity = std::max(bytes, b.capacity * 2);
  glBufferData(target, static_cast<GLsizeiptr>(b.capacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
  gl::Check("glBufferSubData (frame stream)");
}

void GlBackend::SetBlend(Blend b) {
  if (blend_ == b) return;
  blend_ = b;
  switch (b) {
    case Blend::Off:
    case Blend::Unknown: glDisable(GL_BLEND); break;
    case Blend::Alpha:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case Blend::Additive:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
  }
}

void GlBackend::SetDepth(bool test, bool write) {
  if (depthTest_ != static_cast<int>(test)) {
    depthTest_ = test;
    if (test)
      glEnable(GL_DEPTH_TEST);
    else
      glDisable(GL_DEPTH_TEST);
  }
  if (depthWrite_ != static_cast<int>(write)) {
    depthWrite_ = write;
    glDepthMask(write ? GL_TRUE : GL_FALSE);
  }
}

void GlBackend::SetCull(bool cull) {
  if (cull_ == static_cast<int>(cull)) return;
  cull_ = cull;
  if (cull)
    glEnable(GL_CULL_FACE);
  else
    glDisable(GL_CULL_FACE);
}

void GlBackend::SetDepthOffset(bool on) {
  if (depthOffset_ == static_cast<int>(on)) return;
  depthOffset_ = on;
  if (on)
    glEnable(GL_POLYGON_OFFSET_FILL);
  else
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlBackend::Submit(const RenderFrame& frame) {
  ReleaseQueued();
  glBindVertexArray(0);
  Upload(instances_, GL_ARRAY_BUFFER, frame.instances.data(), frame.instances.size() * sizeof(InstanceData));
  Upload(dynamicVertices_, GL_ARRAY_BUFFER, frame.dynamicVertices.data(),
         frame.dynamicVertices.size() * sizeof(DynamicVertex));
  Upload(dynamicIndices_, GL_ELEMENT_ARRAY_BUFFER, frame.dynamicIndices.data(),
         frame.dynamicIndices.size() * sizeof(uint32_t));

  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, frame.drawableSize.x, frame.drawableSize.y);
  SetDepth(true, true);  // depth writes must be on for the clear to reach the depth buffer
  // One clear a frame: when the first camera fills the screen and clears it anyway, its
  // colour is the frame's and its own clear is skipped.
  const bool firstClears =
      !frame.passes.empty() && !frame.passes[0].target && frame.passes[0].clearColor &&
      frame.passes[0].clearDepth &&
      frame.passes[0].viewport == glm::ivec4(0, 0, frame.drawableSize.x, frame.drawableSize.y);
  // Such a camera with a background writes every pixel itself: the background fills its
  // viewport before anything else is drawn. Its colour need not be cleared, only declared
  // stale: a software rasteriser is spared a full-screen write, and a tiled GPU still does
  // not load the last frame's colour.
  const bool firstCovers =
      firstClears && frame.passes[0].background && ProgramFor(frame.passes[0].background->shader(), false);
  if (firstCovers) {
    const GLenum color = GL_COLOR;
    glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &color);
    glClear(GL_DEPTH_BUFFER_BIT);
  } else {
    const glm::vec4 clear = Tinted(firstClears ? frame.passes[0].color : frame.clearColor, frame.WorldTint());
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (std::size_t i = 0; i < frame.passes.size(); ++i)
    DrawPass(frame, frame.passes[i], i == 0 && firstClears);
  DrawUi(frame);
  glBindVertexArray(0);
  gl::Check("frame submission");
}

void GlBackend::ReleaseTarget(uint32_t textureHandle) {
  for (auto it = targets_.begin(); it != targets_.end(); ++it) {
    if (it->texture != textureHandle) continue;
    glDeleteFramebuffers(1, &it->framebuffer);
    glDeleteRenderbuffers(1, &it->depth);
    targets_.erase(it);
    return;
  }
}

bool GlBackend::BindTarget(Texture& target) {
  BindTexture(&target);  // makes (or remakes) the texture's storage
  for (const Target& t : targets_) {
    if (t.texture != target.gpuHandle) continue;
    if (t.failed) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    return true;
  }
  Target t;
  t.texture = target.gpuHandle;
  glGenFramebuffers(1, &t.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.gpuHandle, 0);
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER,
                        target.targetDepthBits() <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24,
                        target.width(), target.height());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  t.failed = status != GL_FRAMEBUFFER_COMPLETE;
  if (t.failed) {
    log::Error("render target '{}' ({}x{}) cannot be drawn into (framebuffer status 0x{:x}); it stays empty",
               target.name(), target.width(), target.height(), static_cast<unsigned>(status));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  targets_.push_back(t);
  return !t.failed;
}

void GlBackend::DrawPass(const RenderFrame& frame, const CameraPass& pass, bool cleared) {
  if (pass.target && !BindTarget(*pass.target)) return;
  DrawPassInto(frame, pass, cleared);
  if (pass.target) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
  }
}

void GlBackend::DrawPassInto(const RenderFrame& frame, const CameraPass& pass, bool cleared) {
  ++passStamp_;
  const glm::ivec4 vp = pass.viewport;
  glViewport(vp.x, vp.y, vp.z, vp.w);
  const glm::ivec2 surface =
      pass.target ? glm::ivec2(pass.target->width(), pass.target->height()) : frame.drawableSize;
  const bool fullScreen = vp == glm::ivec4(0, 0, surface.x, surface.y);
  if (fullScreen) {
    glDisable(GL_SCISSOR_TEST);
  } else {
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.x, vp.y, vp.z, vp.w);
  }
  // What draws into the window lies under the folded veils; a render target is shown through
  // the UI, which is tinted there.
  const glm::vec4 tint = pass.target ? RenderFrame::kNoTint : frame.WorldTint();
  GLbitfield clear = 0;
  if (pass.clearColor && !cleared) {
    const glm::vec4 color = Tinted(pass.color, tint);
    glClearColor(color.r, color.g, color.b, color.a);
    clear |= GL_COLOR_BUFFER_BIT;
  }
  if (pass.clearDepth && !cleared) {
    SetDepth(true, true);
    clear |= GL_DEPTH_BUFFER_BIT;
  }
  if (clear) glClear(clear);

  DrawBackground(frame, pass, tint);
  for (uint32_t i = 0; i < pass.commandCount; ++i) {
    const DrawCommand& c = frame.commands[pass.firstCommand + i];
    const Material& m = *c.material;
    const Texture* texture =
        c.kind == DrawCommand::Kind::Dynamic && c.texture ? c.texture : m.mainTexture().get();
    const bool white = !texture || texture->width() <= 0 || texture->height() <= 0;
    Program* p = ProgramFor(m.shader(), white);
    if (!p) continue;
    UseProgram(Drawn(*p), pass, frame.lighting);
    ApplyMaterial(*p, m, frame.lighting);
    switch (m.blend()) {
      case BlendMode::Opaque: SetBlend(Blend::Off); break;
      case BlendMode::Alpha: SetBlend(Blend::Alpha); break;
      case BlendMode::Additive: SetBlend(Blend::Additive); break;
    }
    SetTint(Drawn(*p), tint, blend_);
    SetDepth(true, !m.transparent());
    SetDepthOffset(m.shader().depthOffset());
    if (c.kind == DrawCommand::Kind::Mesh) {
      SetCull(m.shader().cullBack());
      DrawMeshCommand(c);
    } else {
      SetCull(false);  // ribbons and quads are seen from either side
      DrawDynamicCommand(c);
    }
  }
  if (!fullScreen) glDisable(GL_SCISSOR_TEST);
}

void GlBackend::DrawBackground(const RenderFrame& frame, const CameraPass& pass, const glm::vec4& tint) {
  if (!pass.background) return;
  Program* p = ProgramFor(pass.background->shader(), false);
  if (!p) return;
  UseProgram(Drawn(*p), pass, frame.lighting);
  ApplyMaterial(*p, *pass.background, frame.lighting);
  SetTint(Drawn(*p), tint, Blend::Off);
  // First, over the whole viewport, with the depth test off: what covers it is drawn after.
  // Kept to the uncovered pixels by a depth test after the opaque geometry, it cost a
  // software rasteriser more than shading the covered ones too: a depth read for every
  // block, where an untested opaque triangle fills whole tiles in one go (Home: 4.2 against
  // 2.9 ms of one raster thread).
  SetDepth(false, false);
  SetBlend(Blend::Off);
  SetCull(false);
  SetDepthOffset(false);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GlBackend::DrawMeshCommand(const DrawCommand& c) {
  if (!EnsureMesh(*c.mesh)) return;
  BindTexture(c.material->mainTexture().get());
  glBindVertexArray(c.mesh->gpu.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, instances_.id);
  InstancePointers(c.first);
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(c.mesh->indices().size()), GL_UNSIGNED_INT,
                          nullptr, static_cast<GLsizei>(c.count));
}

void GlBackend::DrawDynamicCommand(const DrawCommand& c) {
  BindTexture(c.texture ? c.texture : c.material->mainTexture().get());
  glBindVertexArray(dynamicVao_);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.count), GL_UNSIGNED_INT,
                 Offset(static_cast<std::size_t>(c.first) * sizeof(uint32_t)));
}

void GlBackend::DrawUi(const RenderFrame& frame) {
  const UiDrawList* ui = frame.ui;
  if (!ui || ui->commands().empty() || frame.windowSize.x <= 0 || frame.windowSize.y <= 0) return;
  glBindVertexArray(0);
  Upload(uiVertices_, GL_ARRAY_BUFFER, ui->vertices().data(), ui->vertices().size() * sizeof(UiVertex));
  Upload(uiIndices_, GL_ELEMENT_ARRAY_BUFFER, ui->indices().data(), ui->indices().size() * sizeof(uint32_t));
  glViewport(0, 0, frame.drawableSize.x, frame.drawableSize.y);
  ++uiStamp_;
  SetBlend(Blend::Alpha);
  SetDepth(false, false);
  SetCull(false);
  SetDepthOffset(false);
  glBindVertexArray(uiVao_);
  // Clips are in window pixels from the top; the scissor wants drawable pixels from the bottom.
  const glm::vec2 scale = glm::vec2(frame.drawableSize) / glm::vec2(frame.windowSize);
  bool scissor = false;
  for (std::size_t i = frame.uiFirstCommand; i < ui->commands().size(); ++i) {
    const UiDrawList::Command& c = ui->commands()[i];
    uint32_t first = 0, count = 0;
    if (!frame.UiIndices(i, first, count)) continue;
    if (c.clip.z > 0) {
      if (!scissor) glEnable(GL_SCISSOR_TEST);
      scissor = true;
      const int x = static_cast<int>(static_cast<float>(c.clip.x) * scale.x);
      const int w = static_cast<int>(static_cast<float>(c.clip.z) * scale.x);
      const int h = static_cast<int>(static_cast<float>(c.clip.w) * scale.y);
      const int y =
          frame.drawableSize.y - static_cast<int>(static_cast<float>(c.clip.y + c.clip.w) * scale.y);
      glScissor(x, y, w, h);
    } else if (scissor) {
      glDisable(GL_SCISSOR_TEST);
      scissor = false;
    }
    if (!UseUiProgram(c, frame, frame.UiTint(i))) continue;
    if (c.glyphs) BindGlyphTexture(c.glyphs);
    if (c.texture) BindTexture(c.texture);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   Offset(static_cast<std::size_t>(first) * sizeof(uint32_t)));
  }
  if (scissor) glDisable(GL_SCISSOR_TEST);
}

GlBackend::Program& GlBackend::UiProgramFor(gl::UiProgram kind) {
  Program& p = ui_[static_cast<int>(kind)];
  if (!p.tried) {
    p.tried = true;
    const gl::ShaderSource& src = gl::UiShaderSource(kind);
    const char* name = kind == gl::UiProgram::Solid  ? "UI solid"
                       : kind == gl::UiProgram::Text ? "UI text"
                                                     : "UI";
    Build(p, name, src.vertex, src.fragment);
  }
  return p;
}

void GlBackend::BuildEveryProgram() {
  for (std::size_t i = 0; i < Shader::count(); ++i) {
    ProgramFor(Shader::At(i), false);
    ProgramFor(Shader::At(i), true);  // the untextured variant, where the shader has one
  }
  for (int kind = 0; kind < gl::kUiProgramCount; ++kind) UiProgramFor(static_cast<gl::UiProgram>(kind));
}

bool GlBackend::UseUiProgram(const UiDrawList::Command& c, const RenderFrame& frame, const glm::vec4& tint) {
  const gl::UiProgram kind = c.outlined              ? gl::UiProgram::Text
                             : c.glyphs || c.texture ? gl::UiProgram::Paged
                                                     : gl::UiProgram::Solid;
  Program& p = UiProgramFor(kind);
  if (!p.id) return false;
  if (boundProgram_ != p.id) {
    glUseProgram(p.id);
    boundProgram_ = p.id;
  }
  if (p.passStamp != uiStamp_) {
    p.passStamp = uiStamp_;
    if (p.screenSize >= 0)
      glUniform2f(p.screenSize, static_cast<float>(frame.windowSize.x),
                  static_cast<float>(frame.windowSize.y));
  }
  SetTint(p, tint, Blend::Alpha);
  return true;
}

bool GlBackend::ReadPixels(PixelImage& out) {
  const glm::ivec2 size = drawableSize();
  out.width = size.x;
  out.height = size.y;
  out.rgba.resize(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4);
  if (out.empty()) {
    log::Error("Screen capture failed: the window has no drawable area");
    return false;
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  if (!gl::Check("glReadPixels")) return false;
  out.FlipRows();
  // The framebuffer's alpha is whatever blending left there; a screenshot is opaque.
  for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  return true;
}

}  // namespace engine
