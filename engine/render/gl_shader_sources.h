#pragma once
// GLSL ES 3.00 sources of the built-in shaders, by registry name. Part of the GL backend.
//
// Conventions every program follows: attributes 0-3 are the vertex (position, normal, uv,
// colour), 4-7 the instance's model matrix columns and 8 its colour; uniforms are "u" plus
// the material property name ("_Color" -> u_Color) and the frame's u_ViewProj, u_CameraPos,
// u_ToSun, u_SunColor, u_AmbientMid, u_AmbientHalfSpan and u_MainTex. The lit program reads
// its specular properties as u_SpecPower and u_SpecLight, which the backend works out from
// them and the sun (see the lit fragment stage).
#include <string_view>

namespace engine::gl {

struct ShaderSource {
  const char* vertex;
  const char* fragment;
  // The program lights in linear light: its colour properties are uploaded converted from
  // the authored sRGB (alpha as it is), so no pixel pays for the conversion.
  bool linearColors = false;
  // The fragment stage compiles a second time with VZ_WHITE defined (after its #version
  // line) for materials without a texture: it reads white without sampling.
  bool whiteVariant = false;
};

// The authored-to-linear curve the lit programs assume (gamma 2.2), for the CPU side.
float SrgbToLinear(float c);

// Every source opens with this line; a variant's defines go right after it.
inline constexpr std::string_view kVersionLine = "#version 300 es\n";

// nullptr for a shader name the GL backend has no program for.
const ShaderSource* FindShaderSource(std::string_view shaderName);
// The UI's own programs: window-pixel positions, texture times vertex colour. Paged reads the
// atlas (its sprite page, and its glyph page from u = 2 on) or one texture, Solid none.
enum class UiProgram { Paged, Solid, Text };
inline constexpr int kUiProgramCount = 3;
const ShaderSource& UiShaderSource(UiProgram program);

}  // namespace engine::gl
