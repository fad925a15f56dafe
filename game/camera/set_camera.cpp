/*
 * Looks up a field of view for the rounded screen aspect and writes it to the main camera, which
 * stays untouched when the table has no match.
 */
#include "game/camera/set_camera.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/camera/field_of_view_table.h"

void SetCamera::Start() { MatchHeight(); }

void SetCamera::MatchHeight() {
  camMain_ = engine::Camera::main();
  if (!camMain_) return;
  const float aspect = game::FieldOfViewTable::RoundedAspect(engine::Input::screenSize());
  if (auto fov = game::FieldOfViewTable::FieldOfViewFor(aspect, game::FieldOfViewTable::Camera::Fixed))
    camMain_->fieldOfView = *fov;
}
