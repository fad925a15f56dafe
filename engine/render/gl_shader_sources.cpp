#include "engine/render/gl_shader_sources.h"

#include <algorithm>
#include <cmath>

namespace engine::gl {
namespace {

// Shared by every surface shader: meshes (instanced) and streamed geometry (whose instance
// attributes are constant: identity matrix, white). VZ_OUTPUTS declares what the stage hands
// the fragment stage and VZ_HAND_OVER fills it in from the normal, the way to the eye, the UV
// and the vertex colour; what a fragment stage does not read, the linker drops.
#define VZ_SURFACE_VERTEX(VZ_OUTPUTS, VZ_HAND_OVER) \
  "#version 300 es\n"                                                                                  \
  "layout(location = 0) in vec3 a_Position;\n"                                                         \
  "layout(location = 1) in vec3 a_Normal;\n"                                                           \
  "layout(location = 2) in vec2 a_UV;\n"                                                               \
  "layout(location = 3) in vec4 a_Color;\n"                                                            \
  "layout(location = 4) in vec4 i_Model0;\n"                                                           \
  "layout(location = 5) in vec4 i_Model1;\n"                                                           \
  "layout(location = 6) in vec4 i_Model2;\n"                                                           \
  "layout(location = 7) in vec4 i_Model3;\n"                                                           \
  "layout(location = 8) in vec4 i_Color;\n"                                                            \
  "uniform mat4 u_ViewProj;\n"                                                                         \
  "uniform vec3 u_CameraPos;\n"                                                                        \
  VZ_OUTPUTS                                                                                           \
  "void main() {\n"                                                                                    \
  "  mat4 model = mat4(i_Model0, i_Model1, i_Model2, i_Model3);\n"                                     \
  "  vec4 world = model * vec4(a_Position, 1.0);\n"                                                    \
  /* The cofactor matrix is the inverse transpose up to a scale that normalising removes:    */      \
  /* correct normals under the pillar's non-uniform scale without an inverse per vertex.     */      \
  "  mat3 m = mat3(model);\n"                                                                          \
  "  mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));\n"                 \
  "  float handedness = sign(dot(m[0], cross(m[1], m[2])));\n"                                         \
  "  vec3 normal = cofactor * a_Normal * handedness;\n"                                                \
  /* The way to the eye is affine in the position, so interpolating it is exact. */                   \
  "  vec3 toCamera = u_CameraPos - world.xyz;\n"                                                       \
  "  vec4 color = a_Color * i_Color;\n"                                                                \
  VZ_HAND_OVER                                                                                         \
  "  gl_Position = u_ViewProj * world;\n"                                                              \
  "}\n"

constexpr const char* kSurfaceVertex =
    VZ_SURFACE_VERTEX("out vec2 v_UV;\nout vec4 v_Color;\n", "  v_UV = a_UV;\n  v_Color = color;\n");
// Untextured, as Home's meshes are, the lit stage hands over the layout the sky, the atlas
// program and the outlined glyphs share (see there): the six components of the normal and the
// way to the eye in the varying vec4 and vec2, and the colour as the flat value. The game's
// meshes colour whole faces (a face's corners share one colour), so a face's last corner
// gives the colour of all of it, and no pixel interpolates it. The textured variant reads the
// UV besides.
// The power curve is multiplicative, so the linear albedo is the product of the linear
// factors: the material colour is converted once on the CPU, the vertex colour here, once a
// vertex instead of once a pixel, and the two are multiplied here too, as the flat value
// carries the product to every pixel of the face.
constexpr const char* kLitVertex = VZ_SURFACE_VERTEX(
    "uniform vec4 u_Color;\n"
    "out vec2 v_ToCameraYZ;\nout vec4 v_NormalToCameraX;\nout vec2 v_UV;\nflat out vec4 v_Color;\n",
    "  v_ToCameraYZ = toCamera.yz;\n  v_NormalToCameraX = vec4(normal, toCamera.x);\n"
    "  v_UV = a_UV;\n"
    "  v_Color = u_Color * vec4(pow(max(color.rgb, vec3(0.0)), vec3(2.2)), color.a);\n");
#undef VZ_SURFACE_VERTEX

// Common fragment helpers. Colours are authored in sRGB; lighting adds up in linear light
// (gamma 2.2), and the result goes back for the (non-sRGB) framebuffer. Both curves are cheap
// stand-ins for pow(), whose cost a software rasteriser pays on every pixel: the texel's
// x^2 (0.7 + 0.3x) and the output's weighted square and fourth roots stay within 2/255 of
// the true curves, and are exact at 0 and 1 so white textures and full colours are unchanged.
// exp2Negative is 2^y for y <= 0: the integer part goes into the exponent's bits and a cubic
// makes the fraction (within 0.02%), a fraction of the cost of the general exp2.
// The dither is half an 8-bit step of interleaved gradient noise at a pixel: invisible as
// noise, but it breaks the bands a slow gradient would otherwise show.
// Every stage ends with VZ_TINTED (the sky's corners do; the atlas program reads the tint
// from its flat input, VZ_TINTED_BY): the veils over the screen that are folded into the
// picture (RenderFrame::foldedVeils), out * tint.a + tint.rgb, which is (0, 0, 0, 1) without one.
// A stage whose output can pass white (a highlight, added emission) clamps it first, as the
// framebuffer would have before the veil was blended over it.
// The noise's constants: interleaved gradient noise's scale, its two pixel weights, and the
// offset that centres it on zero.
#define VZ_NOISE_CONSTANTS "52.9829189, 0.06711056, 0.00583715, 0.5"
#define VZ_ON_SCREEN "float(gl_FragCoord.x + gl_FragCoord.y > 0.0)"
#define VZ_TINTED_BY(rgb, tint) "(" rgb ") * " tint ".a + " tint ".rgb"
#define VZ_TINTED(rgb) VZ_TINTED_BY(rgb, "u_Tint")
#define VZ_TINTED_CLAMPED(rgb) "min(" rgb ", 1.0) * u_Tint.a + u_Tint.rgb"
#define VZ_FRAGMENT_PRELUDE                                                                  \
  "#version 300 es\n"                                                                        \
  "precision highp float;\n"                                                                 \
  "uniform vec4 u_Tint;\n"                                                                   \
  "vec3 texelToLinear(vec3 c) { return c * c * (0.7 + 0.3 * c); }\n"                         \
  "vec3 toSrgb(vec3 c) {\n"                                                                  \
  "  vec3 s1 = sqrt(max(c, vec3(0.0)));\n"                                                   \
  "  vec3 s2 = sqrt(s1);\n"                                                                  \
  "  return 0.9471511 * s1 + 0.0991358 * s2 - 0.0463169 * c;\n"                              \
  "}\n"                                                                                      \
  "float exp2Negative(float y) {\n"                                                          \
  "  y = max(y, -126.0);\n"                                                                  \
  "  float i = floor(y);\n"                                                                  \
  "  float f = y - i;\n"                                                                     \
  "  float p = 1.0 + f * (0.6951786 + f * (0.2261806 + f * 0.0786407));\n"                   \
  "  return intBitsToFloat(floatBitsToInt(p) + (int(i) << 23));\n"                           \
  "}\n"                                                                                      \
  "float noise(vec2 pixel, vec4 k) { return fract(k.x * fract(dot(pixel, k.yz))) - k.w; }\n" \
  "float dither() { return noise(gl_FragCoord.xy, vec4(" VZ_NOISE_CONSTANTS ")) / 255.0; }\n"

// The surface fragment stages read white where VZ_WHITE is defined (see whiteVariant).
constexpr const char* kLitFragment = VZ_FRAGMENT_PRELUDE R"(
in vec2 v_ToCameraYZ;
in vec4 v_NormalToCameraX;
in vec2 v_UV;
flat in vec4 v_Color;
uniform sampler2D u_MainTex;
uniform vec4 u_EmissionColor;
// What the material and the frame's light make together is worked out on the CPU (see
// GlBackend::ApplyMaterial and UseProgram): a software rasteriser pays for an expression of
// uniforms alone on every pixel, as for any other.
uniform vec3 u_ToSun;
uniform vec3 u_SunColor;
// The hemisphere's ambient, mix(ground, sky, n.y / 2 + 1/2) = mid + halfSpan n.y.
uniform vec3 u_AmbientMid;
uniform vec3 u_AmbientHalfSpan;
// The highlight's exponent e (from the shininess) as (e / ln 2, (e + 8) / 8), and the
// specular colour times the sun's, a quarter of it.
uniform vec2 u_SpecPower;
uniform vec3 u_SpecLight;
out vec4 o_Color;
// u_EmissionColor and u_SpecLight arrive in linear light (converted on the CPU), and so does
// v_Color (the material colour times the vertex colour, converted per vertex).
void main() {
#ifdef VZ_WHITE
  vec4 texel = vec4(1.0);
#else
  vec4 texel = texture(u_MainTex, v_UV);
#endif
  vec4 base = v_Color * vec4(texelToLinear(texel.rgb), texel.a);
  vec3 albedo = base.rgb;
  vec3 normal = v_NormalToCameraX.xyz;
  vec3 toCamera = vec3(v_NormalToCameraX.w, v_ToCameraYZ);
  // Blinn-Phong with the unit normal n, light l, eye v and half vector h = (l + v) / |l + v|,
  // worked from the interpolated vectors' lengths: |l + v|^2 = 2 + 2 l.v for unit l and v,
  // so n.h needs no normalised h (nor v) to be formed.
  float invN = inversesqrt(dot(normal, normal));
  if (!gl_FrontFacing) invN = -invN;
  float invV = inversesqrt(dot(toCamera, toCamera));
  float nl = dot(normal, u_ToSun) * invN;
  float nv = dot(normal, toCamera) * (invN * invV);
  float lv = dot(u_ToSun, toCamera) * invV;
  float ndh = (nl + nv) * inversesqrt(max(2.0 + 2.0 * lv, 1e-12));
  float ndl = max(nl, 0.0);
  vec3 ambient = u_AmbientMid + u_AmbientHalfSpan * (normal.y * invN);
  // Shininess 0..1 as in legacy specular shaders, e = max(128 shininess, 1); the (e + 8) / 8
  // factor keeps a tight highlight as bright as a broad one, and the ndl ramp lets it fade out
  // at the terminator.
  // ndh^e = 2^(e log2 ndh), with ln ndh from four terms of its series in t = 1 - ndh: where
  // those fall short (far from the highlight) ndh^e is below 1e-9 for every exponent from 8
  // up (shininess 1/16; the game's finishes start at 0.3), so the highlight keeps its shape
  // while a pixel pays one cheap exp2 in place of pow's log2 and exp2.
  float t = clamp(1.0 - ndh, 0.0, 1.0);
  float lnH = -t * (1.0 + t * (0.5 + t * (0.3333333 + t * 0.25)));
  float specular = exp2Negative(u_SpecPower.x * lnH) * u_SpecPower.y * smoothstep(0.0, 0.2, ndl);
  vec3 lit = albedo * (ambient + u_SunColor * ndl) + u_SpecLight * specular;
  lit += u_EmissionColor.rgb;
  o_Color = vec4()" VZ_TINTED_CLAMPED("toSrgb(lit) + dither()") R"(, base.a);
}
)";

// Also the sprites' and particles' stage (texture times vertex colour times the tint): they
// have no emission, and the backend gives a uniform a shader has no property for zero, so
// adding it changes nothing (x + 0.0 is x) and one program serves all of them.
constexpr const char* kUnlitFragment = VZ_FRAGMENT_PRELUDE R"(
in vec2 v_UV;
in vec4 v_Color;
uniform sampler2D u_MainTex;
uniform vec4 u_Color;
uniform vec4 u_EmissionColor;
out vec4 o_Color;
void main() {
#ifdef VZ_WHITE
  vec4 c = u_Color * v_Color;
#else
  vec4 c = u_Color * v_Color * texture(u_MainTex, v_UV);
#endif
  o_Color = vec4()" VZ_TINTED_CLAMPED("c.rgb + u_EmissionColor.rgb") R"(, c.a);
}
)";

// One triangle that covers the viewport, from the vertex index alone (no buffers). The
// gradient is linear in the screen's height, which is what interpolating the corner colours
// gives: the mix is made for three vertices rather than for every pixel. Blended in the
// authored (sRGB) space so the two colours meet as the designer picked them.
// The tint is affine too, so it is applied to the corners, and the dither's step (the
// alpha) is scaled with it. The fragment stage then costs what it did before tints.
//
// Home's four programs (the lit meshes untextured, the sky, the atlas program and the
// outlined glyphs) hand the fragment stage the same inputs: the pixel's position, a vec2 and
// a vec4 that vary, and one flat four-component value, every component read. A software
// rasteriser builds one triangle set-up routine for each such layout it meets, and at
// start-up each is a few milliseconds of code generation that Home's first frame would
// otherwise pay once for every program. Sharing one layout shapes these stages:
// - the lit stage's position is its dither's pixel, and the rest is described there;
// - the sky's vec2 is its pixel (for the dither) and its flat value the noise's constants;
// - the atlas program's flat value is the tint, which it would otherwise read as a uniform;
// - the glyphs' vec4 is the glyph's rectangle and their flat value packs the colours and
//   the rim's reach (see there);
// - the sky, the atlas program and the glyphs read the position only as a factor of one in
//   their alpha (VZ_ON_SCREEN: a pixel's centre lies half a pixel or more from both edges,
//   so its coordinates add up to more than zero). It costs them three operations a pixel.
// A value the linker can see to be constant is folded into the fragment stage, which changes
// the layout: hence the dither's step in the sky's alpha, and the factor of one, from the
// vertex's index, that the noise's constants are multiplied by.
constexpr const char* kBackgroundVertex = R"(#version 300 es
uniform vec4 u_TopColor;
uniform vec4 u_BottomColor;
uniform vec4 u_Tint;
uniform vec2 u_ScreenSize;
out vec2 v_UV;
out vec4 v_Color;
flat out vec4 v_Noise;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_UV = p * u_ScreenSize;
  v_Color = vec4()" VZ_TINTED("mix(u_BottomColor.rgb, u_TopColor.rgb, p.y)") R"(, u_Tint.a / 255.0);
  v_Noise = vec4()" VZ_NOISE_CONSTANTS R"() * float(gl_VertexID < 3);
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

constexpr const char* kGradientFragment = VZ_FRAGMENT_PRELUDE R"(
in vec2 v_UV;
in vec4 v_Color;
flat in vec4 v_Noise;
out vec4 o_Color;
void main() { o_Color = vec4(v_Color.rgb + noise(v_UV, v_Noise) * v_Color.a, )" VZ_ON_SCREEN R"(); }
)";

constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_UV;
layout(location = 2) in vec4 a_Color;
uniform vec2 u_ScreenSize;
uniform vec4 u_Tint;
out vec2 v_UV;
out vec4 v_Color;
flat out vec4 v_Tint;
void main() {
  v_UV = a_UV;
  v_Color = a_Color;
  v_Tint = u_Tint;
  gl_Position = vec4(a_Position.x / u_ScreenSize.x * 2.0 - 1.0, 1.0 - a_Position.y / u_ScreenSize.y * 2.0, 0.0, 1.0);
}
)";

// highp: page coordinates must resolve single texels of a 2048-texel page. A software
// rasteriser runs both sides of a per-pixel branch, so the paged program pays two samples a
// pixel; what needs fewer draws through the programs below. A texture the atlas did not take
// (a render target, a nearest-filtered image) draws through it too, with u below 2: a program
// of its own would cost the driver about a megabyte for the few pixels such textures cover.
constexpr const char* kUiPagedFragment = R"(#version 300 es
precision highp float;
in vec2 v_UV;
in vec4 v_Color;
flat in vec4 v_Tint;
uniform sampler2D u_MainTex;
// Atlas commands: u from 2 on reads the glyph page (single channel, sampled as white).
uniform sampler2D u_GlyphTex;
out vec4 o_Color;
void main() {
  vec4 c;
  if (v_UV.x >= 2.0)
    c = texture(u_GlyphTex, v_UV - vec2(2.0, 0.0)) * v_Color;
  else
    c = texture(u_MainTex, v_UV) * v_Color;
  o_Color = vec4()" VZ_TINTED_BY("c.rgb", "v_Tint") R"(, c.a * )" VZ_ON_SCREEN R"();
}
)";

// Outlined glyphs: one quad per glyph, grown by the rim's reach. It reads the glyph's
// coverage at the offsets the rim copies sat at and composites them, then the fill, over one
// another just as the blended copies did, so one pixel pays one blend instead of nine.
// The glyph's rectangle on its texture rides in the varying vec4 (the same at the four
// corners, so interpolating it gives it back), and the rest in the flat one, as whole numbers
// below 2^24, which a float holds exactly: the fill's and the rim's colour at 8 bits a channel
// (the framebuffer's own precision), the edge copies' switch, and the rim's reach as two
// 12-bit floats (4 bits of exponent, 8 of mantissa: within 0.2% from a 32,768th of the
// texture up to nearly twice its size).
constexpr const char* kUiTextVertex = R"(#version 300 es
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_UV;
layout(location = 2) in vec4 a_Color;
layout(location = 3) in vec4 a_RimColor;
layout(location = 4) in vec4 a_GlyphRect;
layout(location = 5) in vec3 a_RimReach;
uniform vec2 u_ScreenSize;
out vec2 v_UV;
out vec4 v_GlyphRect;
flat out vec4 v_Packed;
uint rgb8(vec3 c) {
  uvec3 n = uvec3(round(clamp(c, 0.0, 1.0) * 255.0));
  return n.r | (n.g << 8) | (n.b << 16);
}
void main() {
  v_UV = a_UV;
  v_GlyphRect = a_GlyphRect;
  uvec2 alphas = uvec2(round(clamp(vec2(a_Color.a, a_RimColor.a), 0.0, 1.0) * 255.0));
  uint edges = a_RimReach.z > 0.5 ? 1u : 0u;
  // The float's exponent and top mantissa bits, rounded, with the exponent counted from 2^-15.
  uvec2 reach = (((floatBitsToUint(clamp(abs(a_RimReach.xy), 3.0517578e-5, 1.9)) + 0x4000u) >> 15) - (112u << 8)) &
                0xfffu;
  v_Packed = vec4(uvec4(rgb8(a_Color.rgb), rgb8(a_RimColor.rgb), alphas.x | (alphas.y << 8) | (edges << 16),
                        reach.x | (reach.y << 12)));
  gl_Position = vec4(a_Position.x / u_ScreenSize.x * 2.0 - 1.0, 1.0 - a_Position.y / u_ScreenSize.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* kUiTextFragment = R"(#version 300 es
precision highp float;
// The fragment stage's integers default to mediump (16 bits), too few for the packed values.
precision highp int;
in vec2 v_UV;
in vec4 v_GlyphRect;
flat in vec4 v_Packed;
uniform sampler2D u_MainTex;
uniform vec4 u_Tint;
out vec4 o_Color;
vec3 rgb8(uint n) { return vec3(uvec3(n, n >> 8, n >> 16) & 0xffu) / 255.0; }
void main() {
  uvec4 bits = uvec4(v_Packed);
  vec4 fillColor = vec4(rgb8(bits.x), float(bits.z & 0xffu) / 255.0);
  vec4 rimColor = vec4(rgb8(bits.y), float((bits.z >> 8) & 0xffu) / 255.0);
  float edges = float(bits.z >> 16);
  vec2 r = uintBitsToFloat(((uvec2(bits.w, bits.w >> 12) & 0xfffu) + (112u << 8)) << 15);
  // The nine reads sit on a three-by-three grid: whether a read lies inside the glyph's own
  // rectangle (outside it are a neighbour's texels, which read as empty) is decided once per
  // column and once per row rather than for every read.
  vec3 xs = vec3(v_UV.x - r.x, v_UV.x, v_UV.x + r.x);
  vec3 ys = vec3(v_UV.y - r.y, v_UV.y, v_UV.y + r.y);
  vec3 inX = step(vec3(v_GlyphRect.x), xs) * step(xs, vec3(v_GlyphRect.z));
  vec3 inY = step(vec3(v_GlyphRect.y), ys) * step(ys, vec3(v_GlyphRect.w));
#define COVERAGE(i, j) (texture(u_MainTex, vec2(xs[i], ys[j])).a * inX[i] * inY[j])
  // Copies of one colour over one another: only how much of the pixel they leave uncovered counts.
  float a = rimColor.a;
  float clear = (1.0 - a * COVERAGE(2, 2)) * (1.0 - a * COVERAGE(2, 0)) * (1.0 - a * COVERAGE(0, 2)) *
                (1.0 - a * COVERAGE(0, 0));
  float e = a * edges;
  clear *= (1.0 - e * COVERAGE(2, 1)) * (1.0 - e * COVERAGE(0, 1)) * (1.0 - e * COVERAGE(1, 2)) *
           (1.0 - e * COVERAGE(1, 0));
  float rim = 1.0 - clear;
  float fill = fillColor.a * COVERAGE(1, 1);
  float alpha = fill + rim * (1.0 - fill);
  if (alpha <= 0.0) discard;
  vec3 premultiplied = fillColor.rgb * fill + rimColor.rgb * rim * (1.0 - fill);
  o_Color = vec4()" VZ_TINTED("premultiplied / alpha") R"(, alpha * )" VZ_ON_SCREEN R"();
}
)";

// Solid colour (veils over the whole screen): nothing to sample. It takes no tint, which
// keeps it the driver's simplest program and its colours those of a clear; the renderer folds
// no veil over what it draws.
constexpr const char* kUiSolidFragment = R"(#version 300 es
precision mediump float;
in vec4 v_Color;
out vec4 o_Color;
void main() { o_Color = v_Color; }
)";

#undef VZ_FRAGMENT_PRELUDE
#undef VZ_TINTED
#undef VZ_TINTED_BY
#undef VZ_TINTED_CLAMPED
#undef VZ_NOISE_CONSTANTS
#undef VZ_ON_SCREEN

struct Entry {
  std::string_view name;
  ShaderSource source;
};

constexpr Entry kSources[] = {
    {"Custom/self-illumni-spec", {kLitVertex, kLitFragment, true, true}},
    {"Hidden/Fallback", {kLitVertex, kLitFragment, true, true}},
    {"Unlit/Color", {kSurfaceVertex, kUnlitFragment, false, true}},
    {"Sprites/Default", {kSurfaceVertex, kUnlitFragment, false, true}},
    {"Particles/Alpha", {kSurfaceVertex, kUnlitFragment, false, true}},
    {"Particles/Additive", {kSurfaceVertex, kUnlitFragment, false, true}},
    {"Skybox/Gradient", {kBackgroundVertex, kGradientFragment}},
};

constexpr ShaderSource kUi[] = {
    {kUiVertex, kUiPagedFragment}, {kUiVertex, kUiSolidFragment}, {kUiTextVertex, kUiTextFragment}};

}  // namespace

const ShaderSource* FindShaderSource(std::string_view shaderName) {
  for (const Entry& e : kSources)
    if (e.name == shaderName) return &e.source;
  return nullptr;
}

const ShaderSource& UiShaderSource(UiProgram program) { return kUi[static_cast<int>(program)]; }

float SrgbToLinear(float c) { return std::pow(std::max(c, 0.0f), 2.2f); }

}  // namespace engine::gl
