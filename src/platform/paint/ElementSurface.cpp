#include "platform/paint/ElementSurface.h"

#include <unordered_map>

#include "platform/engine/FrameLoop.h"

namespace platform {

namespace {

// By the address of the element or raw image shown; kept by the frame loop the surfaces were
// attached on.
struct AttachedSurfaces {
  std::unordered_map<const void*, ElementSurface*> byOwner;
};

std::unordered_map<const void*, ElementSurface*>* Attached() {
  if (!FrameLoop::HasCurrent()) {
    return nullptr;
  }
  return &FrameLoop::Current().Slots().Get<AttachedSurfaces>().byOwner;
}

ElementSurface* Find(const void* owner) {
  const auto* attached = Attached();
  if (attached == nullptr) {
    return nullptr;
  }
  const auto it = attached->find(owner);
  return it == attached->end() ? nullptr : it->second;
}

}  // namespace

ElementSurface::~ElementSurface() {
  // Otherwise the map would keep a pointer to a destroyed surface.
  Detach();
}

void ElementSurface::AttachTo(Element& target) {
  AttachToOwner(&target);
}

void ElementSurface::AttachTo(const RawImage& image) {
  AttachToOwner(&image);
}

void ElementSurface::AttachToOwner(const void* target) {
  Detach();
  auto* attached = Attached();
  if (attached == nullptr) {
    return;
  }
  if (ElementSurface* before = Find(target)) {
    before->owner = nullptr;
  }
  owner = target;
  (*attached)[owner] = this;
}

void ElementSurface::Detach() {
  if (owner == nullptr) {
    return;
  }
  // Only its own entry: a surface that outlived the loop it was attached on must not take away
  // one of a later loop shown at the same address.
  if (auto* attached = Attached()) {
    if (const auto it = attached->find(owner); it != attached->end() && it->second == this) {
      attached->erase(it);
    }
  }
  owner = nullptr;
}

ElementSurface* ElementSurface::Of(const Element& element) {
  return Find(&element);
}

ElementSurface* ElementSurface::Of(const RawImage& image) {
  return Find(&image);
}

bool ElementSurface::Any() {
  const auto* attached = Attached();
  return attached != nullptr && !attached->empty();
}

}  // namespace platform
