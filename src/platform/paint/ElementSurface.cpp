/*
 * Keeps one program-wide map from the address of an element or raw image to the surface shown
 * there, without owning either. A surface's `owner` mirrors its map entry, so attaching and
 * detaching change both together.
 */
#include "platform/paint/ElementSurface.h"

#include <unordered_map>

namespace platform {

namespace {

// By the address of the element or raw image shown.
std::unordered_map<const void*, ElementSurface*>& Attached() {
  static std::unordered_map<const void*, ElementSurface*> attached;
  return attached;
}

ElementSurface* Find(const void* owner) {
  const auto it = Attached().find(owner);
  return it == Attached().end() ? nullptr : it->second;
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
  if (ElementSurface* before = Find(target)) {
    // The displaced surface must forget its owner, or its later Detach would erase the new
    // surface's entry.
    before->owner = nullptr;
  }
  owner = target;
  Attached()[owner] = this;
}

void ElementSurface::Detach() {
  if (owner != nullptr) {
    Attached().erase(owner);
    owner = nullptr;
  }
}

ElementSurface* ElementSurface::Of(const Element& element) {
  return Find(&element);
}

ElementSurface* ElementSurface::Of(const RawImage& image) {
  return Find(&image);
}

bool ElementSurface::Any() {
  return !Attached().empty();
}

}  // namespace platform
