/*
 * Keeps a stack of slices ordered by height and turns a view's frustum into one run of slice
 * indices. AddSlice grows the shared box and appends a height, Add takes a renderer out of the
 * registry's flat list, and Release or Forget undoes that. A listed renderer's back pointer and
 * slice index must agree with the slice's member list, and memberCount_ with the sum of those
 * lists. VisibleRange relies on strictly ordered heights, since it bisects them.
 */
#include "engine/render/render_column.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/render/mesh_renderer.h"

namespace engine {
namespace {
// A slice on the edge of a plane must not flicker with rounding: the range is widened by this
// share of the slice's half-height (the renderers inside are culled exactly anyway).
constexpr float kEdgeSlack = 0.01f;
}  // namespace

RenderColumn::~RenderColumn() {
  for (std::size_t i = 0; i < slices_.size(); ++i) Release(static_cast<int>(i));
  RenderRegistry::Get().columns.Remove(slot_);
}

void RenderColumn::OnEnable() { RenderRegistry::Get().columns.Add(this, slot_); }

void RenderColumn::OnDisable() {
  // Only the members leave. The slices and their heights stay, so indices handed out earlier
  // remain valid, but enabling again does not refill them.
  for (std::size_t i = 0; i < slices_.size(); ++i) Release(static_cast<int>(i));
  RenderRegistry::Get().columns.Remove(slot_);
}

int RenderColumn::AddSlice(const Node& slice, const Bounds& reach) {
  // The column must be enabled first: only then is its slot registered. A caller may pass the -1
  // straight to Add, which ignores it.
  if (!slot_.registered() || reach.isEmpty()) return -1;
  const glm::mat4 toAnchor = glm::inverse(node()->localToWorld()) * slice.localToWorld();
  const Bounds box = reach.Transformed(toAnchor);
  const float key = box.center().y;
  if (!slices_.empty()) {
    const float last = slices_.back().key;
    const bool falling = key < last;
    // The second slice sets the direction: heights 0 then -3 make the column falling, and a third
    // at -1 is refused. Equal heights are refused as well.
    if (slices_.size() == 1) falling_ = falling;
    if (key == last || falling != falling_) {
      log::Error("slice '{}' is out of height order in the render column on '{}'; it is culled alone",
                 slice.path(), node()->path());
      return -1;
    }
  }
  footprint_.Encapsulate(box);
  const glm::vec3 c = footprint_.center(), e = footprint_.extents();
  axis_ = {c.x, c.z};
  // On x and z the union of the boxes counts, but on y only the tallest single box, because each
  // slice is tested at its own height.
  halfSize_ = {e.x, std::max(halfSize_.y, box.extents().y), e.z};
  slices_.push_back({key, {}});
  return static_cast<int>(slices_.size()) - 1;
}

void RenderColumn::Add(int slice, MeshRenderer& r) {
  // A renderer that already belongs to a column stays where it is.
  if (slice < 0 || slice >= sliceCount() || r.column_) return;
  r.column_ = this;
  r.columnSlice_ = slice;
  RenderRegistry::Get().meshRenderers.Remove(r.slot_);
  slices_[static_cast<std::size_t>(slice)].members.push_back(&r);
  ++memberCount_;
}

void RenderColumn::Release(int slice) {
  if (slice < 0 || slice >= sliceCount()) return;
  std::vector<MeshRenderer*>& list = slices_[static_cast<std::size_t>(slice)].members;
  for (MeshRenderer* r : list) {
    r->column_ = nullptr;
    r->columnSlice_ = -1;
    // A renderer that is not drawable goes back to no list.
    if (r->drawable_) RenderRegistry::Get().meshRenderers.Add(r, r->slot_);
  }
  memberCount_ -= static_cast<int>(list.size());
  list.clear();
}

void RenderColumn::Forget(MeshRenderer& r) {
  if (r.column_ != this || r.columnSlice_ < 0 || r.columnSlice_ >= sliceCount()) return;
  std::vector<MeshRenderer*>& list = slices_[static_cast<std::size_t>(r.columnSlice_)].members;
  list.erase(std::remove(list.begin(), list.end(), &r), list.end());
  --memberCount_;
  r.column_ = nullptr;
  r.columnSlice_ = -1;
}

int RenderColumn::LowerBound(float key) const {
  const auto it = std::partition_point(slices_.begin(), slices_.end(),
                                       [&](const Slice& s) { return falling_ ? s.key > key : s.key < key; });
  return static_cast<int>(it - slices_.begin());
}

std::pair<int, int> RenderColumn::VisibleRange(const glm::vec4 (&planes)[6]) const {
  if (slices_.empty()) return {0, 0};
  // The slice box at height k, seen from the world: centre t + A (axis.x, k, axis.y), half-size
  // |A| halfSize. Against one plane that is a·k + b >= 0, a half-line of heights; the six
  // together leave one interval of heights, hence one run of slices.
  const glm::mat4& m = node()->localToWorld();
  const glm::vec3 a0{m[0]}, a1{m[1]}, a2{m[2]}, t{m[3]};
  const glm::vec3 base = t + a0 * axis_.x + a2 * axis_.y;
  glm::vec3 worldHalf{0.0f};
  // Absolute matrix entries times the half-sizes give the world-aligned box around the turned
  // slice box.
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) worldHalf[row] += std::fabs(m[col][row]) * halfSize_[col];
  float lo = -std::numeric_limits<float>::infinity();
  float hi = std::numeric_limits<float>::infinity();
  const float slack = kEdgeSlack * halfSize_.y;
  for (const glm::vec4& p : planes) {
    const glm::vec3 n{p};
    const float a = glm::dot(n, a1);
    const float b = glm::dot(n, base) + p.w + glm::dot(worldHalf, glm::abs(n));
    // The plane runs along the stack, so height cannot matter: it hides the whole column or puts
    // no limit on it. Dividing by such an `a` would be meaningless.
    if (std::fabs(a) <= std::numeric_limits<float>::min()) {
      if (b < 0.0f) return {0, 0};
      continue;
    }
    // With a = 1 and b = -3 heights from 3 up pass; with a = -2 and b = 8 heights up to 4 pass.
    // Plane length cancels in the division, so unnormalised planes work.
    const float bound = -b / a;
    if (a > 0.0f)
      lo = std::max(lo, bound - slack);
    else
      hi = std::min(hi, bound + slack);
  }
  if (!(lo <= hi)) return {0, 0};
  // Falling keys run from hi down to lo.
  const int first = falling_ ? LowerBound(hi) : LowerBound(lo);
  // Falling heights 9, 6, 3 with lo = 2 and hi = 7: the first not above 7 is index 1 and none lies
  // below 2, so the run is [1, 3).
  const auto past = std::partition_point(
      slices_.begin(), slices_.end(), [&](const Slice& s) { return falling_ ? s.key >= lo : s.key <= hi; });
  return {first, static_cast<int>(past - slices_.begin())};
}

}  // namespace engine
