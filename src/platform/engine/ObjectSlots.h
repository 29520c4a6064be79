#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace platform {

// State that the layers above keep for one owner (a frame loop, the app's services): one object
// of each type, made on first use and destroyed with the owner, newest first. The owner cannot
// name these types; each is defined and reached where it is used, so it lives and dies with the
// owner instead of with the process.
class ObjectSlots {
 public:
  ObjectSlots() = default;
  ~ObjectSlots() { Clear(); }
  ObjectSlots(const ObjectSlots&) = delete;
  ObjectSlots& operator=(const ObjectSlots&) = delete;

  template <class T>
  T& Get() {
    return Get<T>([] { return std::make_unique<T>(); });
  }
  // `make` gives the object when there is none yet: for a type only its own code may construct.
  template <class T, class Make>
  T& Get(Make make) {
    if (T* found = Find<T>()) {
      return *found;
    }
    std::unique_ptr<T> made = make();
    T& object = *made;
    slots.push_back(Slot{KeyOf<T>(), std::shared_ptr<void>(std::move(made))});
    return object;
  }
  template <class T>
  T* Find() const {
    const void* key = KeyOf<T>();
    for (const Slot& slot : slots) {
      if (slot.key == key) {
        return static_cast<T*>(slot.object.get());
      }
    }
    return nullptr;
  }
  bool Empty() const { return slots.empty(); }

  // Destroys every object, newest first; one made meanwhile by a destructor goes too.
  void Clear() {
    while (!slots.empty()) {
      std::shared_ptr<void> last = std::move(slots.back().object);
      slots.pop_back();
      last.reset();
    }
  }

 private:
  // The address of a per-type constant names the type: comparing it is one load, which matters
  // for the slots read once per element painted.
  template <class T>
  struct Key {
    static constexpr char id = 0;
  };
  template <class T>
  static const void* KeyOf() {
    return &Key<T>::id;
  }

  struct Slot {
    const void* key;
    std::shared_ptr<void> object;
  };
  std::vector<Slot> slots;
};

}  // namespace platform
