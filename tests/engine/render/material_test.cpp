/*
 * Pins down how a material resolves its shader by name, keeps colours under property names, copies
 * itself and picks a blend mode. Each test builds its own materials, by constructor or through
 * Create, and reads the results back through getters. The shader lookup tests also capture the
 * log, where a failed lookup leaves its message.
 */
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include "render_fixture.h"

namespace {

TEST(MaterialTest, UnknownShaderFallsBackWithAnErrorNamingIt) {
  // Must exist before the material, so that messages logged during construction are captured.
  render_test::LogCapture logs;
  engine::Material m("Custom/does-not-exist");
  // Compares addresses: the fallback is one shared object, not an equal copy.
  EXPECT_EQ(&m.shader(), &engine::Shader::Fallback());
  EXPECT_EQ(m.requestedShader(), "Custom/does-not-exist");
  EXPECT_TRUE(logs.Contains("Custom/does-not-exist"));
  // The fallback still takes the properties the game sets on it.
  m.SetColor({0.2f, 0.4f, 0.6f, 1.0f});
  EXPECT_EQ(m.color(), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
}

TEST(MaterialTest, BuiltInShadersAreFoundWithoutComplaint) {
  render_test::LogCapture logs;
  for (const char* name : {"Custom/self-illumni-spec", "Unlit/Color", "Sprites/Default", "Skybox/Gradient",
                           "Particles/Alpha", "Particles/Additive"}) {
    engine::Material m(name);
    EXPECT_EQ(m.shader().name(), name);
  }
  // The capture spans the whole loop, so a message about any one name fails here.
  EXPECT_TRUE(logs.lines.empty());
}

TEST(MaterialTest, NamedColoursRoundTripIncludingOnesTheShaderDoesNotRead) {
  auto sky = engine::Material::Create("Skybox/Gradient");
  sky->SetColor("_TopColor", {1, 0, 0, 1});
  sky->SetColor("_BottomColor", {0, 0, 1, 1});
  sky->SetColor("_Unused", {0.5f, 0.5f, 0.5f, 1});
  EXPECT_EQ(sky->GetColor("_TopColor"), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(sky->GetColor("_BottomColor"), glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(sky->GetColor("_Unused"), glm::vec4(0.5f, 0.5f, 0.5f, 1));
  EXPECT_FALSE(sky->HasProperty("_Missing"));

  auto trail = engine::Material::Create("Custom/self-illumni-spec");
  trail->SetColor("_EmissionColor", {0, 1, 0, 1});
  const int slot = trail->shader().PropertyIndex("_EmissionColor");
  // Stops the test on a negative slot, which the cast to size_t below would turn into a huge
  // index.
  ASSERT_GE(slot, 0);
  // Backends read values by the shader's property order.
  EXPECT_EQ(trail->propertyValue(static_cast<std::size_t>(slot)), glm::vec4(0, 1, 0, 1));
}

TEST(MaterialTest, CopyIsANewMaterialWithTheSameValues) {
  auto a = engine::Material::Create("Custom/self-illumni-spec");
  a->SetColor({1, 0, 0, 1});
  a->SetEnableInstancing(true);
  engine::Material b(*a);
  EXPECT_NE(a->id(), b.id());
  EXPECT_EQ(b.color(), a->color());
  EXPECT_TRUE(b.enableInstancing());
  // Written after the copy to show that the values are not shared: a must stay red.
  b.SetColor({0, 1, 0, 1});
  EXPECT_EQ(a->color(), glm::vec4(1, 0, 0, 1));
}

TEST(MaterialTest, TransparentQueueBlendsAnOpaqueShader) {
  auto m = engine::Material::Create("Custom/self-illumni-spec");
  EXPECT_FALSE(m->transparent());
  EXPECT_EQ(m->blend(), engine::BlendMode::Opaque);
  m->SetTransparent(true);
  EXPECT_TRUE(m->transparent());
  EXPECT_EQ(m->blend(), engine::BlendMode::Alpha);
}

}  // namespace
