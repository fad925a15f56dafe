/*
 * Keeps the node tree, its activity state, its copies and its transforms. A parent owns its
 * children, and the world owns the roots; structural changes relink the pointers first and then
 * tell the world, which does the waking and switching off. Local position, rotation and scale are
 * the stored truth, and the world matrix is a cache that setters mark dirty and localToWorld()
 * rebuilds on demand. Cloning works on a detached tree in two passes, first copying, then
 * redirecting references through a Remap.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

Node::Node(std::string name) : name_(std::move(name)) {}

std::unique_ptr<Node> Node::CreateDetached(std::string name) {
  return std::unique_ptr<Node>(new Node(std::move(name)));
}

Node::~Node() = default;

// Walks one name per level, taking the first child that matches when siblings share a name.
// "Body/Arm" looks for "Body" here and "Arm" below it. An empty path returns this node, and a
// trailing slash is ignored because the rest is then empty.
Node* Node::Find(std::string_view path) const {
  const Node* cur = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Node* next = nullptr;
    for (const auto& ch : cur->children_) {
      if (ch->name_ == part) {
        next = ch.get();
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Node*>(cur);
}

Node* Node::AddChild(std::string name) { return AdoptChild(CreateDetached(std::move(name))); }

Node* Node::AdoptChild(std::unique_ptr<Node> child) {
  // The child must be a detached root; one that still has an owner would end up owned twice.
  assert(child && !child->parent_ && !child->world_);
  Node* raw = child.get();
  raw->parent_ = this;
  children_.push_back(std::move(child));
  // A matrix cached while the child was a root leaves out this parent.
  raw->MarkTransformDirty();
  if (world_) {
    // The whole subtree has to know its world before the world is told about it. Under a detached
    // parent this waits until that tree itself is adopted.
    raw->SetWorldRecursive(world_);
    world_->OnNodeAttached(*raw);
  }
  return raw;
}

// Hands ownership to the caller and keeps the order of the remaining siblings. world_ and the
// activity flag stay as they were, so the caller has to settle them, as SetParent does.
std::unique_ptr<Node> Node::DetachFromParent() {
  std::vector<std::unique_ptr<Node>>* list = nullptr;
  if (parent_) {
    list = &parent_->children_;
  } else if (world_) {
    list = &world_->roots_;
  }
  if (!list) return nullptr;
  auto it = std::find_if(list->begin(), list->end(), [this](const auto& p) { return p.get() == this; });
  assert(it != list->end());
  std::unique_ptr<Node> self = std::move(*it);
  list->erase(it);
  parent_ = nullptr;
  return self;
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (!world_ && !parent_) {
    log::Error("SetParent on the detached root '{}': use AdoptChild or World::Adopt", name_);
    return;
  }
  // Starts at the new parent itself, so parenting a node to itself is refused as well as parenting
  // it to a descendant.
  for (Node* p = newParent; p; p = p->parent_) {
    if (p == this) {
      log::Error("SetParent would make '{}' its own ancestor; ignored", name_);
      return;
    }
  }
  // Read before the move, since these are worked out through the old parent.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();
  World* w = world_;
  std::unique_ptr<Node> self = DetachFromParent();
  if (newParent) {
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
  } else {
    w->roots_.push_back(std::move(self));
  }
  if (worldPositionStays) {
    // Solve for the local transform that keeps the world one under the new parent.
    const glm::mat4 parentInv = parent_ ? glm::inverse(parent_->localToWorld()) : glm::mat4(1.0f);
    // For example, under a parent at x = 10 with scale 2, a node at world x = 14 gets local x = 2.
    localPosition_ = glm::vec3(parentInv * glm::vec4(worldPos, 1.0f));
    const glm::quat parentRot = parent_ ? parent_->rotation() : glm::quat(1, 0, 0, 0);
    localRotation_ = glm::inverse(parentRot) * worldRot;
    const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    localScale_ = worldScale / parentScale;
  }
  // Needed even when the local values are kept, because the same numbers now mean a different
  // place.
  MarkTransformDirty();
  if (newParent && newParent->world_ != w) SetWorldRecursive(newParent->world_);
  RefreshActiveInHierarchy();
}

// Needs a parent or a world, since one of their lists is searched.
int Node::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : world_->roots_;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void Node::SetSiblingIndex(int index) {
  auto* list = parent_ ? &parent_->children_ : (world_ ? &world_->roots_ : nullptr);
  if (!list) return;
  const int from = siblingIndex();
  const int to = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
  if (from < 0 || from == to) return;
  auto owned = std::move((*list)[static_cast<std::size_t>(from)]);
  list->erase(list->begin() + from);
  // The index is the final position, counted after the removal: moving A from 0 to 2 in A B C D
  // leaves B C D, then gives B C A D.
  list->insert(list->begin() + to, std::move(owned));
}

// Relies on SetSiblingIndex clamping the index to the last position.
void Node::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Starts with the root's own name, whereas Find starts with a child's: for "Hud/Bar" the root is
// asked for "Bar".
std::string Node::path() const {
  if (!parent_) return name_;
  return parent_->path() + "/" + name_;
}

void Node::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}

// A node is active in hierarchy when it is in a world, active itself and under an active parent.
// Switching on a node below an inactive parent therefore changes just activeSelf_, and the world
// is called only on a real change.
void Node::RefreshActiveInHierarchy() {
  const bool should = world_ && activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  if (should == activeInHierarchy_) return;
  if (should) {
    world_->ActivateSubtree(*this);
  } else {
    world_->DeactivateSubtree(*this);
  }
}

void Node::SetWorldRecursive(World* w) {
  world_ = w;
  for (auto& ch : children_) ch->SetWorldRecursive(w);
}

void Node::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->node_ = this;
  ReserveComponents(components_.size() + 1);
  components_.push_back(std::move(c));
  // Comes last, so the world finds the component already linked to its node and in the list.
  if (world_) world_->OnComponentAttached(*raw);
}

void Node::ReserveComponents(std::size_t count) {
  // Room for a few at once: most nodes get one or two components, and a copy may be given one
  // more in play (a smashed segment its body) without the list moving.
  constexpr std::size_t kFirstRoom = 4;
  const std::size_t room = components_.capacity();
  // Doubling keeps repeated additions cheap: the room goes 4, 8, 16, where reserving the exact
  // count could move the list at each one.
  if (count > room) components_.reserve(std::max({count, kFirstRoom, room * 2}));
}

std::unique_ptr<Node> Node::CloneTree() const {
  Remap remap;
  std::size_t nodes = 0;
  std::size_t components = 0;
  // Counting first lets both remap lists be filled without growing.
  CountTree(nodes, components);
  remap.nodes_.reserve(nodes);
  remap.components_.reserve(components);
  auto copy = CreateDetached(name_);
  CloneInto(*copy, remap);
  // References are fixed only once the whole tree exists, so a component may point at a
  // sibling or a descendant that was copied after it; they are fixed in the order copied.
  std::vector<Component*> copied;
  copied.reserve(components);
  for (const auto& entry : remap.components_) copied.push_back(entry.second);
  // Seal reorders the lists by address, so the copying order had to be saved before it.
  remap.Seal();
  for (Component* c : copied) c->RemapReferences(remap);
  return copy;
}

void Node::CountTree(std::size_t& nodes, std::size_t& components) const {
  ++nodes;
  components += components_.size();
  for (const auto& ch : children_) ch->CountTree(nodes, components);
}

// Parents are recorded before their children. The copies are linked by hand and not through
// AttachComponent or AdoptChild, since there is no world to notify yet.
void Node::CloneInto(Node& copy, Remap& remap) const {
  remap.nodes_.emplace_back(this, &copy);
  copy.localPosition_ = localPosition_;
  copy.localRotation_ = localRotation_;
  copy.localScale_ = localScale_;
  copy.activeSelf_ = activeSelf_;
  copy.ReserveComponents(components_.size());
  for (const auto& c : components_) {
    std::unique_ptr<Component> cc = c->Clone();
    remap.components_.emplace_back(c.get(), cc.get());
    cc->node_ = &copy;
    copy.components_.push_back(std::move(cc));
  }
  copy.children_.reserve(children_.size());
  for (const auto& ch : children_) {
    auto chCopy = CreateDetached(ch->name_);
    chCopy->parent_ = &copy;
    ch->CloneInto(*chCopy, remap);
    copy.children_.push_back(std::move(chCopy));
  }
}

// ---- transform ----

void Node::MarkTransformDirty() {
  // The version still rises here, but the descendants' versions do not: they were raised when they
  // became dirty.
  if (worldDirty_) {
    ++transformVersion_;
    return;
  }
  // A dirty node's descendants are dirty too (computing theirs cleans it first), so the
  // walk stops at the first dirty node below.
  worldDirty_ = true;
  ++transformVersion_;
  for (auto& ch : children_) ch->MarkTransformDirty();
}

void Node::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkTransformDirty();
}
void Node::SetLocalRotation(const glm::quat& q) {
  // Kept at unit length because the matrix conversion expects it and repeated Rotate calls would
  // let rounding build up.
  localRotation_ = glm::normalize(q);
  MarkTransformDirty();
}
void Node::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkTransformDirty();
}

glm::quat Node::EulerToQuat(const glm::vec3& d) {
  const glm::vec3 r = glm::radians(d);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // Read from right to left: a vector is turned about Z first, then X, then Y. QuatToEuler depends
  // on this order.
  return qy * qx * qz;
}

glm::vec3 Node::QuatToEuler(const glm::quat& qIn) {
  // Inverse of EulerToQuat (Y * X * Z): read the rotation matrix.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // glm indexes column first, and in this order m[2][1] is -sin(x). Rounding can push it slightly
  // past 1, where asin would give NaN.
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y;
  float z;
  // Beyond about 89.2 degrees of pitch, Y and Z turn about nearly the same axis and cannot be told
  // apart, so the other branch sets Z to 0 and puts the whole turn into Y.
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    // Brings angles into 0 up to but not including 360: -90 becomes 270. A tiny negative angle
    // rounds to exactly 360 when added, which the next check turns into 0.
    if (deg[i] < 0.0f) deg[i] += 360.0f;
    if (deg[i] >= 360.0f) deg[i] -= 360.0f;
  }
  return deg;
}

glm::vec3 Node::localEulerAngles() const { return QuatToEuler(localRotation_); }
void Node::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

const glm::mat4& Node::localToWorld() const {
  if (worldDirty_) {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    // Asking the parent cleans the ancestors first, which keeps the rule MarkTransformDirty relies
    // on: below a dirty node nothing is clean.
    localToWorld_ = parent_ ? parent_->localToWorld() * local : local;
    worldDirty_ = false;
  }
  return localToWorld_;
}

uint32_t Node::transformVersion() const { return transformVersion_; }

glm::vec3 Node::position() const { return glm::vec3(localToWorld()[3]); }

void Node::SetPosition(const glm::vec3& p) {
  if (parent_) {
    // The inverse of the parent's matrix turns the world point into the parent's space, where
    // local positions live.
    SetLocalPosition(glm::vec3(glm::inverse(parent_->localToWorld()) * glm::vec4(p, 1.0f)));
  } else {
    SetLocalPosition(p);
  }
}

// Multiplies the rotations up the chain and leaves the matrix aside, so scale does not get mixed
// in.
glm::quat Node::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Node::SetRotation(const glm::quat& q) {
  // Solves parent * local = q for the local rotation.
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

glm::vec3 Node::eulerAngles() const { return QuatToEuler(rotation()); }
void Node::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }

// Multiplies axis by axis, so it leaves out the skew that a rotated node gets under an uneven
// scale.
glm::vec3 Node::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Node::Rotate(const glm::vec3& degrees, bool worldSpace) {
  const glm::quat q = EulerToQuat(degrees);
  if (worldSpace) {
    // Multiplying on the left turns about the world's axes, on the right about the node's own.
    SetRotation(q * rotation());
  } else {
    SetLocalRotation(localRotation_ * q);
  }
}

glm::vec3 Node::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(localToWorld() * glm::vec4(p, 1.0f));
}

glm::vec3 Node::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(p, 1.0f));
}

// Applies rotation alone, so position and scale have no effect and the length is kept.
glm::vec3 Node::TransformDirection(const glm::vec3& d) const { return rotation() * d; }

}  // namespace engine
