#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/ArgbImage.h"
#include "platform/paint/Affine.h"
#include "platform/uitree/StyleColor.h"

namespace platform {
class FramePainter;
class Material;
}  // namespace platform

namespace platform::gpu {

class CharacterLayer;
class GpuContext;
class UiLayer;
class YuvPictureDrawer;

// The frame on the GPU, the same in a window and headless: into a framebuffer object of the
// screen's device pixels it clears with the camera's colour, draws the scene layer (the 3D
// characters), the pictures of the raw images (the YUV shader), and lays the painted frame over
// them (its texture refreshed only where the painter damaged it). A frame that changes nothing
// draws nothing; one where only the painted frame changed draws only its damaged rectangle. The
// window copies the result to its own framebuffer; screenshots read it back.
class FrameCompositor {
 public:
  // None, with what failed, when the context cannot be made current, a shader does not build or
  // a framebuffer cannot be made.
  static std::unique_ptr<FrameCompositor> Create(std::shared_ptr<GpuContext> context,
                                                 std::string* error);
  ~FrameCompositor();
  FrameCompositor(const FrameCompositor&) = delete;
  FrameCompositor& operator=(const FrameCompositor&) = delete;

  GpuContext& Context() const { return *context; }
  // The scene layer: the skinned meshes' 3D models.
  const CharacterLayer& Characters() const { return *characters; }

  // Composes the painter's last paint (recorded with pictures on the GPU); true when it drew.
  bool Compose(FramePainter& painter);
  // Copies the composed frame to the window's framebuffer and shows it (a window's context).
  void Present();
  // The composed frame as it is on the GPU, rows top first; false when nothing was composed.
  bool ReadPixels(ArgbImage& image);
  // Writes the composed frame as PNG; false, with the reason, when it cannot.
  bool WritePng(const std::string& path, std::string* error);

  int PixelWidth() const { return width; }
  int PixelHeight() const { return height; }
  // Frames drawn; the painted frame's uploads (pixels in all); the pictures' plane textures
  // made and plane uploads.
  uint64_t Composes() const { return composes; }
  uint64_t UiPixelsUploaded() const;
  uint64_t UiUploads() const;
  uint64_t PictureTexturesMade() const;
  uint64_t PictureUploads() const;

 private:
  explicit FrameCompositor(std::shared_ptr<GpuContext> context);
  bool Start(std::string* error);
  // Makes the framebuffer `w` × `h` pixels when it is not.
  bool Resize(int w, int h);

  // Device pixels, rows from the top.
  struct PixelBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    PixelBox Intersect(const PixelBox& other) const;
  };
  // Draws only inside `box` from now on.
  void Scissor(const PixelBox& box) const;

  // What a frame shows besides the painted texture; a frame equal to the last draws nothing.
  struct PictureState {
    const Material* material = nullptr;
    uint64_t version = 0;
    Affine matrix;
    float opacity = 1;
    friend bool operator==(const PictureState&, const PictureState&) = default;
  };

  std::shared_ptr<GpuContext> context;
  std::unique_ptr<UiLayer> ui;
  std::unique_ptr<YuvPictureDrawer> pictures;
  std::unique_ptr<CharacterLayer> characters;
  unsigned framebuffer = 0;
  unsigned colour = 0;
  unsigned vertexArray = 0;
  int width = 0;
  int height = 0;
  bool composed = false;
  StyleColor lastClear;
  uint64_t lastSceneVersion = 0;
  std::vector<PictureState> lastPictures;
  uint64_t composes = 0;
};

}  // namespace platform::gpu
