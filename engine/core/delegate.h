#pragma once
// Delegate: an ordered list of handlers, each a receiver and one of its member functions.
// A handler's identity is (receiver, member function), so code can unsubscribe with a freshly
// named handler: `ev.Remove<&Hud::OnState>(this)` removes what `ev.Add<&Hud::OnState>(this)`
// added. Raising calls a snapshot of the list taken when the raise starts, in subscription
// order; a handler that throws ends the raise and the exception reaches the raiser.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

template <class... Args>
class Delegate {
 public:
  using Thunk = void (*)(void* receiver, Args... args);

  template <auto Method, class T>
  void Add(T* receiver) {
    entries_.push_back({receiver, &Call<Method, T>});
  }
  // Removes the most recently added matching handler; no match leaves the list unchanged.
  template <auto Method, class T>
  void Remove(T* receiver) {
    RemoveEntry({receiver, &Call<Method, T>});
  }
  template <auto Method, class T>
  bool Contains(T* receiver) const {
    const Entry e{receiver, &Call<Method, T>};
    return std::find(entries_.begin(), entries_.end(), e) != entries_.end();
  }

  // For free functions and lambdas without captures the receiver is only an identity.
  void AddRaw(void* receiver, Thunk thunk) { entries_.push_back({receiver, thunk}); }
  void RemoveRaw(void* receiver, Thunk thunk) { RemoveEntry({receiver, thunk}); }

  void Raise(Args... args) const {
    if (entries_.empty()) return;
    // The snapshot lives on the stack for the common small list; raises nest, so a shared
    // scratch buffer would be overwritten by an inner raise.
    constexpr std::size_t kInline = 16;
    if (entries_.size() <= kInline) {
      Entry snapshot[kInline];
      const std::size_t n = entries_.size();
      std::copy(entries_.begin(), entries_.end(), snapshot);
      for (std::size_t i = 0; i < n; ++i) snapshot[i].thunk(snapshot[i].receiver, args...);
    } else {
      const std::vector<Entry> snapshot = entries_;
      for (const Entry& e : snapshot) e.thunk(e.receiver, args...);
    }
  }
  void operator()(Args... args) const { Raise(args...); }

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    void* receiver = nullptr;
    Thunk thunk = nullptr;
    bool operator==(const Entry&) const = default;
  };

  template <auto Method, class T>
  static void Call(void* receiver, Args... args) {
    (static_cast<T*>(receiver)->*Method)(args...);
  }

  void RemoveEntry(const Entry& e) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (*it == e) {
        entries_.erase(std::next(it).base());
        return;
      }
    }
  }

  std::vector<Entry> entries_;
};

}  // namespace engine
