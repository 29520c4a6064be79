#include "platform/paint/ElementSurface.h"

#include <unordered_map>

namespace platform {

namespace {

std::unordered_map<const Element*, ElementSurface*>& Attached() {
  static std::unordered_map<const Element*, ElementSurface*> attached;
  return attached;
}

}  // namespace

ElementSurface::~ElementSurface() {
  Detach();
}

void ElementSurface::AttachTo(Element& target) {
  Detach();
  if (auto it = Attached().find(&target); it != Attached().end()) {
    it->second->element = nullptr;
  }
  element = &target;
  Attached()[element] = this;
}

void ElementSurface::Detach() {
  if (element != nullptr) {
    Attached().erase(element);
    element = nullptr;
  }
}

ElementSurface* ElementSurface::Of(const Element& element) {
  const auto it = Attached().find(&element);
  return it == Attached().end() ? nullptr : it->second;
}

bool ElementSurface::Any() {
  return !Attached().empty();
}

}  // namespace platform
