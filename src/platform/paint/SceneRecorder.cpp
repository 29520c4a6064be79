/*
 * Turns the scene's state into display items for one frame, in paint order. RecordBackdrop opens
 * the list with the clear colour, then projects glows and figures through the main camera;
 * RecordOverlays walks the canvases and adds the images of one, then its pictures, before the
 * next. Both append to a list the caller owns, so the backdrop has to be recorded first. Items
 * whose bound misses the screen are left out. World and canvas coordinates have y up while the
 * list has y down, and the flip is made here.
 */
#include "platform/paint/SceneRecorder.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "platform/engine/SceneManager.h"
#include "platform/graphics/Animator.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Glow.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/RawImage.h"
#include "platform/graphics/RectTransform.h"
#include "platform/graphics/SkinnedMesh.h"
#include "platform/graphics/Transform.h"
#include "platform/graphics/YuvShader.h"
#include "platform/paint/ElementSurface.h"
#include "platform/paint/FigurePose.h"

namespace platform {

namespace {

StyleColor ColorOf(const glm::vec4& c) {
  return StyleColor{c.r, c.g, c.b, c.a};
}

// Where the camera sees a world point: screen pixels, and how many pixels one world unit
// spans there; none when the point is behind the camera.
struct Projected {
  float x = 0;
  float y = 0;
  float pixelsPerUnit = 0;
  bool visible = false;
};

// Takes the point into camera space, where z is the depth, and scales by the half extents of the
// view at that depth. With a 90 degree field of view, depth 10 and a screen 1000 high, the half
// height is 10 units: a point 5 units up lands at y 250, and one unit spans 50 pixels.
Projected Project(const Camera& camera, const glm::vec3& world, float width, float height) {
  const Transform& transform = Transform::Of(camera.GetSceneObject());
  const glm::vec3 local = glm::inverse(transform.Rotation()) * (world - transform.Position());
  Projected p;
  // Depths near zero would make the half extents vanish and the divisions below blow up, so the
  // point counts as not visible.
  if (local.z <= 0.01f) {
    return p;
  }
  const float halfHeight = local.z * std::tan(glm::radians(camera.FieldOfView()) * 0.5f);
  const float halfWidth = halfHeight * camera.Aspect();
  p.x = (local.x / halfWidth + 1.0f) * 0.5f * width;
  p.y = (1.0f - (local.y / halfHeight + 1.0f) * 0.5f) * height;
  p.pixelsPerUnit = height / (2.0f * halfHeight);
  p.visible = true;
  return p;
}

// Sets the item's bound to the part of `box` on a screen of `width` × `height`; false when
// nothing of it is.
bool BoundOnScreen(DisplayItem& item, const UiRect& box, float width, float height) {
  const float x0 = std::max(0.0f, box.x);
  const float y0 = std::max(0.0f, box.y);
  const float x1 = std::min(width, box.x + box.width);
  const float y1 = std::min(height, box.y + box.height);
  // Touching edges count as off screen, so a bound that is kept has a positive area.
  if (x1 <= x0 || y1 <= y0) {
    return false;
  }
  item.bound = UiRect{x0, y0, x1 - x0, y1 - y0};
  return true;
}

// Places a square item with its middle on the projected point. The bound is a pixel larger on each
// side than the square: size 80 at (100, 100) starts at 60 and has a bound from 59 to 141.
void PushCentred(DisplayList& list, DisplayItem item, const Projected& at, float size, float width,
                 float height) {
  item.width = size;
  item.height = size;
  item.matrix = Affine::Translation(at.x - size / 2, at.y - size / 2);
  const UiRect box{at.x - size / 2 - 1, at.y - size / 2 - 1, size + 2, size + 2};
  if (BoundOnScreen(item, box, width, height)) {
    list.push_back(std::move(item));
  }
}

}  // namespace

void SceneRecorder::RecordBackdrop(const SceneManager* scenes, Pictures pictures) {
  const Camera* camera = Camera::Main();
  DisplayItem clear;
  clear.kind = pictures == Pictures::OnGpu ? DisplayItem::Kind::Backdrop : DisplayItem::Kind::Clear;
  clear.width = width;
  clear.height = height;
  clear.bound = UiRect{0, 0, width, height};
  // Without a main camera the frame is still cleared, to white, and nothing of the world follows.
  clear.background = camera != nullptr ? ColorOf(camera->BackgroundColor()) : StyleColor::White();
  list.push_back(clear);
  if (camera == nullptr || scenes == nullptr) {
    return;
  }
  for (const Glow* glow : scenes->FindComponents<Glow>()) {
    if (!glow->IsActiveAndEnabled()) {
      continue;
    }
    Transform& transform = Transform::Of(glow->GetSceneObject());
    const Projected at = Project(*camera, transform.Position(), width, height);
    if (!at.visible) {
      continue;
    }
    DisplayItem item;
    item.kind = DisplayItem::Kind::Glow;
    item.color = ColorOf(glow->color);
    // Radius to diameter, then world units to pixels at the glow's own depth; the x scale stands
    // for both directions, as the item is square.
    const float size = 2 * glow->radius * transform.LocalScale().x * at.pixelsPerUnit;
    PushCentred(list, std::move(item), at, size, width, height);
  }
  for (const SkinnedMesh* mesh : scenes->FindComponents<SkinnedMesh>()) {
    // On the GPU a mesh with a 3D model is drawn as that; the flat figure stands in otherwise.
    if (!mesh->IsActiveAndEnabled() || (pictures == Pictures::OnGpu && mesh->Model())) {
      continue;
    }
    SceneObject& object = mesh->GetSceneObject();
    Transform& transform = Transform::Of(object);
    const Projected at = Project(*camera, transform.Position(), width, height);
    if (!at.visible) {
      continue;
    }
    DisplayItem item;
    item.kind = DisplayItem::Kind::Figure;
    item.figure = FigurePose::Of(object.GetComponent<Animator>(), mesh);
    // At scale 1 and 50 pixels per unit a figure is 1.7 * 50 = 85 pixels high.
    const float size = kFigureHeight * transform.LocalScale().y * at.pixelsPerUnit;
    PushCentred(list, std::move(item), at, size, width, height);
  }
}

void SceneRecorder::RecordOverlays(Pictures pictures) {
  const std::vector<Canvas*> canvases = Canvas::Drawn();
  // The canvas order decides what covers what: whatever a later canvas adds is painted over the
  // pictures of an earlier one.
  for (const Canvas* canvas : canvases) {
    for (const Image* image : Image::Live()) {
      if (!image->IsActiveAndEnabled() || image->GetCanvas() != canvas) {
        continue;
      }
      const float alpha = image->DrawnAlpha();
      if (alpha <= 0) {
        continue;
      }
      // Anchored rectangles count y from the bottom of the screen.
      const glm::vec4 r = image->RectIn({width, height});
      DisplayItem item;
      item.kind = DisplayItem::Kind::Box;
      item.width = r.z - r.x;
      item.height = r.w - r.y;
      // The rectangle's w is its upper edge counted from below, so on a screen 1080 high an upper
      // edge at 1000 becomes y 80.
      item.matrix = Affine::Translation(r.x, height - r.w);
      item.background = ColorOf(image->Color());
      // The drawn alpha replaces the colour's own alpha rather than multiplying it.
      item.background.a = alpha;
      if (item.width > 0 && item.height > 0 &&
          BoundOnScreen(item, UiRect{r.x, height - r.w, item.width, item.height}, width, height)) {
        list.push_back(std::move(item));
      }
    }
    RecordPictures(*canvas, pictures);
  }
}

void SceneRecorder::RecordPictures(const Canvas& canvas, Pictures pictures) {
  for (const RawImage* image : RawImage::Live()) {
    const auto& material = image->GetMaterial();
    // RecordPicture dereferences the material and hands it to YuvShader without a check, so both
    // the null test and the shader name test belong before the call.
    if (image->IsActiveAndEnabled() && material && material->ShaderName() == YuvShader::kName &&
        Canvas::Of(image->GetSceneObject()) == &canvas) {
      RecordPicture(*image, pictures);
    }
  }
}

void SceneRecorder::RecordPicture(const RawImage& image, Pictures pictures) {
  const auto* rect = image.GetSceneObject().GetComponent<RectTransform>();
  const glm::vec2 size = rect != nullptr ? rect->Size() : glm::vec2(0.0f);
  // An object without a RectTransform gets size zero above, so this return also guards the uses of
  // rect below.
  if (size.x <= 0 || size.y <= 0 || !YuvShader::VisibleOf(*image.GetMaterial())) {
    return;
  }
  // The rectangle turns about its pivot, counter-clockwise on screen for positive angles; its
  // y counts from the bottom of the screen, the list's from the top.
  const glm::vec2 screen(width, height);
  const glm::vec4 r = rect->RectIn(screen);
  const glm::vec2 pivot = rect->PivotIn(screen);
  // The pivot measured from the box's upper left corner, y down. For a box from (150, 280) to
  // (250, 320) and a pivot at (200, 300) it is (50, 20).
  const glm::vec2 pivotInBox(pivot.x - r.x, r.w - pivot.y);
  DisplayItem item;
  item.width = size.x;
  item.height = size.y;
  // The last matrix acts on a point first: the pivot moves to the origin, the box turns there, and
  // the result is set down at the pivot's place on screen. The angle is negated because y points
  // down here.
  item.matrix = Affine::Translation(pivot.x, height - pivot.y)
                    .Then(Affine::Rotation(-rect->LocalEulerAngles().z))
                    .Then(Affine::Translation(-pivotInBox.x, -pivotInBox.y));
  // The bound is that of the turned box, so a picture whose unturned rectangle lies off screen is
  // kept if a corner swings into view.
  if (!BoundOnScreen(item, item.matrix.MapBound(UiRect{0, 0, size.x, size.y}), width, height)) {
    return;
  }
  // Surfaces are looked up in one mode; there a picture without a surface falls through to the
  // last branch and is painted from its material.
  const ElementSurface* surface =
      pictures == Pictures::OnSurfaces ? ElementSurface::Of(image) : nullptr;
  if (pictures == Pictures::OnGpu) {
    item.kind = DisplayItem::Kind::GpuPicture;
    item.material = image.GetMaterial();
  } else if (surface != nullptr) {
    item.kind = DisplayItem::Kind::Surface;
    // The address serves as an identity number; it does not keep the surface alive.
    item.surfaceKey = reinterpret_cast<uintptr_t>(surface);
    item.surfaceVersion = surface->Version();
  } else {
    item.kind = DisplayItem::Kind::Picture;
    item.material = image.GetMaterial();
    item.surfaceVersion = YuvShader::PictureVersion(*image.GetMaterial());
  }
  list.push_back(std::move(item));
}

}  // namespace platform
