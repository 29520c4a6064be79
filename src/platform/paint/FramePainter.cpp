/*
 * Turns the running scene into pixels in two steps: a frame is first recorded as a display list,
 * then compared with the list kept from the previous call, and the items touching the differing
 * area are drawn again in list order. The kept list and the invalid flag decide how much is drawn,
 * so whatever replaces or rescales the surface has to set that flag. Damage is found in logical
 * pixels and widened to device pixels for the clip. Pending damage grows across paints until a
 * reader of the surface clears it.
 */
#include "platform/paint/FramePainter.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>

#include "platform/engine/FrameLoop.h"
#include "platform/paint/ItemPainter.h"
#include "platform/paint/SceneRecorder.h"
#include "platform/paint/UiRecorder.h"
#include "platform/uitree/Document.h"
#include "platform/uitree/UIDocument.h"

namespace platform {

namespace {

// An empty rectangle adds nothing, wherever it lies. Without these checks the empty start value in
// Damage would stretch every result to its own corner.
UiRect Union(const UiRect& a, const UiRect& b) {
  if (a.width <= 0 || a.height <= 0) {
    return b;
  }
  if (b.width <= 0 || b.height <= 0) {
    return a;
  }
  const float x0 = std::min(a.x, b.x);
  const float y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.width, b.x + b.width);
  const float y1 = std::max(a.y + a.height, b.y + b.height);
  return UiRect{x0, y0, x1 - x0, y1 - y0};
}

bool Overlaps(const UiRect& a, const UiRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

FramePainter::FramePainter(float width, float height, float density,
                           std::shared_ptr<const FontContext> fonts)
    : width(width), height(height), density(density), texts(std::move(fonts)) {
  SetSize(width, height, density);
}

FramePainter::~FramePainter() {
  if (surface != nullptr) {
    cairo_surface_destroy(surface);
  }
}

void FramePainter::SetSize(float newWidth, float newHeight, float newDensity) {
  const int pw = std::max(1, static_cast<int>(std::lround(newWidth * newDensity)));
  const int ph = std::max(1, static_cast<int>(std::lround(newHeight * newDensity)));
  width = newWidth;
  height = newHeight;
  density = newDensity;
  // The pixel size can stay the same while the logical size or the density changes, so the surface
  // is kept but its content still has to be drawn again.
  if (surface != nullptr && pw == pixelWidth && ph == pixelHeight) {
    invalid = true;
    return;
  }
  if (surface != nullptr) {
    cairo_surface_destroy(surface);
  }
  pixelWidth = pw;
  pixelHeight = ph;
  surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
  // The old rectangle counts pixels of the surface just destroyed. The next paint covers
  // everything and so fills this with the whole new surface.
  pendingDamage = PixelRect{};
  invalid = true;
}

std::vector<Document*> FramePainter::ShownDocuments() {
  std::vector<Document*> documents;
  if (!FrameLoop::HasCurrent()) {
    return documents;
  }
  for (UIDocument* ui : FrameLoop::Current().Scenes().FindComponents<UIDocument>()) {
    if (ui->IsActiveAndEnabled()) {
      documents.push_back(&ui->GetDocument());
    }
  }
  return documents;
}

// The order of the calls is the paint order: backdrop, then the documents as given, then the
// overlays on top.
DisplayList FramePainter::Record(const std::vector<Document*>& documents, Pictures pictures) {
  DisplayList list;
  SceneRecorder scene(list, width, height);
  scene.RecordBackdrop(FrameLoop::HasCurrent() ? &FrameLoop::Current().Scenes() : nullptr,
                       pictures);
  UiRecorder ui(list, texts);
  for (Document* document : documents) {
    if (document->Width() != width || document->Height() != height) {
      document->SetSize(width, height);
    }
    ui.Record(*document);
  }
  scene.RecordOverlays(pictures);
  return list;
}

bool FramePainter::PaintFrame() {
  return Paint(Record(ShownDocuments()));
}

UiRect FramePainter::Damage(const DisplayList& next) const {
  if (invalid) {
    return UiRect{0, 0, width, height};
  }
  size_t prefix = 0;
  const size_t common = std::min(painted.size(), next.size());
  while (prefix < common && painted[prefix] == next[prefix]) {
    ++prefix;
  }
  size_t suffix = 0;
  // The cap keeps an item from being matched from both ends. Going from [A, A] to [A], the prefix
  // takes the only A of the new list; without the cap the suffix would take it again and the
  // removed item would damage nothing.
  while (suffix < common - prefix &&
         painted[painted.size() - 1 - suffix] == next[next.size() - 1 - suffix]) {
    ++suffix;
  }
  UiRect damage;
  // Old and new bounds both count, since a moved item must also vanish from where it was. From [A,
  // B, C] to [A, X, C] the damage is the bounds of B and X together.
  for (size_t i = prefix; i < painted.size() - suffix; ++i) {
    damage = Union(damage, painted[i].bound);
  }
  for (size_t i = prefix; i < next.size() - suffix; ++i) {
    damage = Union(damage, next[i].bound);
  }
  return damage;
}

bool FramePainter::Paint(DisplayList list) {
  const UiRect damage = Damage(list);
  // Stands before the early returns, so that the text cache sees the end of a frame that paints
  // nothing too.
  texts.EndFrame();
  if (damage.width <= 0 || damage.height <= 0) {
    painted = std::move(list);
    return false;
  }
  // Whole device pixels, so that what is painted again is painted whole.
  const int x0 = std::clamp(static_cast<int>(std::floor(damage.x * density)), 0, pixelWidth);
  const int y0 = std::clamp(static_cast<int>(std::floor(damage.y * density)), 0, pixelHeight);
  // At density 1.5, damage from 3 to 6 spans 4.5 to 9 and is painted from pixel 4 up to 9.
  const int x1 =
      std::clamp(static_cast<int>(std::ceil((damage.x + damage.width) * density)), 0, pixelWidth);
  const int y1 =
      std::clamp(static_cast<int>(std::ceil((damage.y + damage.height) * density)), 0, pixelHeight);
  painted = std::move(list);
  invalid = false;
  // The change lies wholly off the surface: the list is kept as painted, but no paint is counted.
  if (x1 <= x0 || y1 <= y0) {
    return false;
  }
  cairo_t* cr = cairo_create(surface);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_clip(cr);
  cairo_scale(cr, density, density);
  // The rounded clip back in logical pixels. It can be wider than the damage, and items that reach
  // only into that fringe must be drawn again as well.
  const UiRect area{x0 / density, y0 / density, (x1 - x0) / density, (y1 - y0) / density};
  ItemPainter painter(cr, texts, images);
  for (const DisplayItem& item : painted) {
    if (Overlaps(item.bound, area)) {
      painter.Paint(item);
    }
  }
  cairo_destroy(cr);
  // Cairo has to finish pending drawing before the pixels are read directly.
  cairo_surface_flush(surface);
  lastDamage = PixelRect{x0, y0, x1 - x0, y1 - y0};
  if (pendingDamage.width <= 0 || pendingDamage.height <= 0) {
    pendingDamage = lastDamage;
  } else {
    const int px1 = std::max(pendingDamage.x + pendingDamage.width, x1);
    const int py1 = std::max(pendingDamage.y + pendingDamage.height, y1);
    pendingDamage.x = std::min(pendingDamage.x, x0);
    pendingDamage.y = std::min(pendingDamage.y, y0);
    pendingDamage.width = px1 - pendingDamage.x;
    pendingDamage.height = py1 - pendingDamage.y;
  }
  ++paints;
  return true;
}

bool FramePainter::WritePng(const std::string& path, std::string* error) const {
  const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    if (error != nullptr) {
      *error = cairo_status_to_string(status);
    }
    return false;
  }
  return true;
}

}  // namespace platform
