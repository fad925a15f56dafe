#pragma once
// Node: one object of the scene graph — a name, a parent, children, a local transform, an
// active-self flag and components. A node either belongs to a world (a scene node, owned by
// the world or its parent) or is detached (a template, owned by whoever made it, never awake).
// Active in hierarchy = in a world, active self, and every ancestor active.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/recycler.h"

namespace engine {

class World;

class Node {
 public:
  // A detached node: a template or a tree under construction. Attach it with World::Adopt.
  static std::unique_ptr<Node> CreateDetached(std::string name);
  ~Node();
  // Nodes come and go by the thousand as levels are built and torn down, like components.
  static void* operator new(std::size_t size) { return recycler::Allocate(size); }
  static void operator delete(void* block) noexcept { recycler::Free(block); }
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  World* world() const { return world_; }
  Node* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  Node* child(std::size_t i) const { return children_[i].get(); }
  // A child by name, or a path of names separated by '/'. nullptr when missing.
  Node* Find(std::string_view path) const;
  // Creates a child node (active, identity transform).
  Node* AddChild(std::string name);
  // Moves this node under `newParent` (nullptr: to the world's roots). With
  // worldPositionStays the world transform is kept, otherwise the local one.
  void SetParent(Node* newParent, bool worldPositionStays = false);
  // Moves a detached tree under this node; returns the adopted node.
  Node* AdoptChild(std::unique_ptr<Node> child);
  int siblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  // Path of names from the root, e.g. "Canvas/Home/Play".
  std::string path() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Persistent roots survive scene loads.
  bool persistent() const { return persistent_; }

  // ---- components ----
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    AttachComponent(std::move(owned));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_ || !world_)
      if (T* t = GetComponent<T>()) return t;
    for (const auto& ch : children_)
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_ || !world_)
      for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  std::size_t componentCount() const { return components_.size(); }
  Component* component(std::size_t i) const { return components_[i].get(); }

  // Deep copy of this tree with every component (each type copies itself), then
  // RemapReferences on every copied component. The copy is detached.
  std::unique_ptr<Node> CloneTree() const;

  // ---- transform ----
  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalScale(const glm::vec3& s);
  // Euler angles in degrees, applied Z, then X, then Y (as the world's y-up convention).
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 position() const;
  void SetPosition(const glm::vec3& p);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& q);
  glm::vec3 eulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  glm::vec3 lossyScale() const;
  // Rotates by Euler degrees about the node's own axes (local) or the world's.
  void Rotate(const glm::vec3& degrees, bool worldSpace = false);

  const glm::mat4& localToWorld() const;
  glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const;
  glm::vec3 up() const { return TransformDirection({0, 1, 0}); }
  glm::vec3 right() const { return TransformDirection({1, 0, 0}); }
  glm::vec3 forward() const { return TransformDirection({0, 0, 1}); }
  // Bumped each time this node's world transform may have changed.
  uint32_t transformVersion() const;

  // Euler helpers shared by nodes and components that store rotations as degrees.
  static glm::quat EulerToQuat(const glm::vec3& degrees);
  static glm::vec3 QuatToEuler(const glm::quat& q);

 private:
  friend class World;
  explicit Node(std::string name);

  void AttachComponent(std::unique_ptr<Component> c);
  void ReserveComponents(std::size_t count);
  void MarkTransformDirty();
  void RefreshActiveInHierarchy();  // after a change of parent, world or active flag
  void SetWorldRecursive(World* w);
  std::unique_ptr<Node> DetachFromParent();
  void CloneInto(Node& copy, Remap& remap) const;
  void CountTree(std::size_t& nodes, std::size_t& components) const;

  std::string name_;
  World* world_ = nullptr;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 localToWorld_{1.0f};
  mutable bool worldDirty_ = true;
  mutable uint32_t transformVersion_ = 1;

  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool persistent_ = false;
  bool destroyQueued_ = false;
  bool destroying_ = false;
};

}  // namespace engine
