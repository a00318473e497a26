// The one list type of the game's live objects (items and every obstacle
// kind): shared pointers in order of creation, and a mark on each object
// that says it is still listed.
//
// A pass walks its own copy of the pointers and skips every object that is no
// longer listed when its turn comes. So during a pass anything may leave the
// list (the object whose turn it is, a neighbour, every object sharing an id,
// the whole list at a run's reset): no object still listed misses its turn,
// no removed object starts its step, and the object whose step is running
// stays alive until that step returns, even when it removed itself.
//
// Never keep an iterator, index or reference into items() across a call that
// can reach the player's death, a removal or a reset.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace core {

// Base of every listed object: set while the object is in its list.
struct listed_object {
  bool listed = false;
};

template <class T>
class object_list {
 public:
  using pointer = std::shared_ptr<T>;

  // Appends the object (it must not be in a list already) and returns it.
  T& add(pointer object) {
    object->listed = true;
    items_.push_back(std::move(object));
    return *items_.back();
  }
  template <class... Args>
  T& emplace(Args&&... args) {
    return add(std::make_shared<T>(std::forward<Args>(args)...));
  }

  // Every object for which pred holds leaves the list; the others keep their
  // order. Returns the objects that left.
  template <class Pred>
  std::vector<pointer> remove_if(Pred pred) {
    std::vector<pointer> gone;
    std::erase_if(items_, [&](const pointer& object) {
      if (!pred(static_cast<const T&>(*object))) return false;
      object->listed = false;
      gone.push_back(object);
      return true;
    });
    return gone;
  }
  // That very object leaves the list; false when it was not listed.
  bool remove(const T& object) {
    return !remove_if([&](const T& other) { return &other == &object; }).empty();
  }
  // Every object leaves the list; returns them.
  std::vector<pointer> clear() {
    std::vector<pointer> gone;
    gone.swap(items_);
    for (auto& object : gone) object->listed = false;
    return gone;
  }

  // Runs f(object) for every object still listed when its turn comes, in
  // list order. Objects added during the pass wait for the next one.
  template <class F>
  void pass(F&& f) const {
    if (items_.empty()) return;
    const std::vector<pointer> walk = items_;
    for (const pointer& object : walk) {
      if (items_.empty()) return;
      if (object->listed) f(*object);
    }
  }

  // The first listed object for which pred holds, or nullptr. The pointer
  // keeps the object alive, not listed.
  template <class Pred>
  pointer find_if(Pred pred) const {
    for (const pointer& object : items_) {
      if (pred(static_cast<const T&>(*object))) return object;
    }
    return nullptr;
  }

  // A copy of the live objects, for walks that call out of this module.
  std::vector<pointer> snapshot() const { return items_; }
  const std::vector<pointer>& items() const { return items_; }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  T& operator[](std::size_t i) const { return *items_[i]; }

 private:
  std::vector<pointer> items_;
};

}  // namespace core
