/*
 * Passes prepared video frames through the app's player and draws them with GL into an offscreen
 * framebuffer. Change loads a frame into the player, and Upload or Draw then brings the drawer's
 * textures up to date with the player's material. The constructor stops at the first failure and
 * keeps the reason in the error; callers check it before any other step, as the drawer may be
 * null.
 */
#include "YuvPictureOnGpu.h"

#include <GLES3/gl3.h>

#include "media/YUVPlayer.h"
#include "platform/gpu/EglSurfacelessContext.h"
#include "platform/gpu/ScreenToClip.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/RawImage.h"
#include "platform/graphics/RectTransform.h"
#include "platform/graphics/Texture2D.h"
#include "platform/graphics/YuvShader.h"
#include "platform/rtc/VideoTestPattern.h"

namespace bench {

using namespace platform;

YuvPictureOnGpu::YuvPictureOnGpu(int width, int height, int lineSize)
    : object(loop.Scenes().CreateObject("Video")), width(width), height(height) {
  object.AddComponent<RectTransform>().SetSizeDelta(
      {static_cast<float>(width), static_cast<float>(height)});
  object.AddComponent<RawImage>().SetMaterial(YuvShader::NewMaterial());
  player = &object.AddComponent<app::YUVPlayer>();
  // The two frames differ only in the last argument, 0 or 1. A line size of 1984 gives chroma rows
  // of 992 bytes.
  for (size_t i = 0; i < frames.size(); ++i) {
    frames[i] = *rtc::VideoTestPattern::Make(
        "bars", width, height, 0, {lineSize, lineSize / 2, lineSize / 2}, static_cast<int64_t>(i));
  }
  // Shows frame 0 and leaves frame 1 as the next, so the first timed Change brings a different
  // picture.
  Change();
  auto context = gpu::EglSurfacelessContext::Shared(&error);
  if (!context) {
    return;
  }
  drawer = gpu::YuvPictureDrawer::Create(&error);
  if (!drawer) {
    return;
  }
  // The vertex array, framebuffer and viewport set here stay in force for later draws, since Draw
  // below sets none of them.
  glGenVertexArrays(1, &vertexArray);
  glBindVertexArray(vertexArray);
  glGenRenderbuffers(1, &colour);
  glBindRenderbuffer(GL_RENDERBUFFER, colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "no framebuffer of the frame's size";
    return;
  }
  glViewport(0, 0, width, height);
  glDisable(GL_BLEND);
  // The first frame makes the textures; what is timed after it only refills them.
  if (!Draw()) {
    error = "the first frame was not drawn";
  }
  // Waits here so that the work of the first frame does not run into the first timed step.
  Finish();
}

YuvPictureOnGpu::~YuvPictureOnGpu() {
  drawer.reset();
  // The vertex array is the first GL object made, so zero means that the constructor returned
  // before making any, perhaps without a context.
  if (vertexArray != 0) {
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &colour);
    glDeleteVertexArrays(1, &vertexArray);
  }
}

void YuvPictureOnGpu::Change() {
  player->SetYUVFrame(frames[next]);
  next = (next + 1) % frames.size();
}

bool YuvPictureOnGpu::Upload() {
  // The drawer's own planes, so that its next draw reads what was uploaded here and uploads
  // nothing itself: the upload is timed without the draw that follows it.
  gpu::YuvPlanes* planes = drawer->PlanesOf(*player->RenderMaterial());
  return planes != nullptr && planes->Follow(*player->RenderMaterial());
}

bool YuvPictureOnGpu::Draw() {
  const auto w = static_cast<float>(width);
  const auto h = static_cast<float>(height);
  // The identity transform and the framebuffer's own size put one picture pixel on one framebuffer
  // pixel.
  return drawer->Draw(player->RenderMaterial(), gpu::ScreenToClip(Affine{}, w, h), {w, h}, 1);
}

void YuvPictureOnGpu::Flush() {
  glFlush();
}

void YuvPictureOnGpu::Finish() {
  glFinish();
}

uint64_t YuvPictureOnGpu::TexturesMade() const {
  return drawer ? drawer->TexturesMade() : 0;
}

uint64_t YuvPictureOnGpu::Uploads() const {
  return drawer ? drawer->Uploads() : 0;
}

size_t YuvPictureOnGpu::PlaneBytes() const {
  return player->TextureY()->ByteSize() + player->TextureU()->ByteSize() +
         player->TextureV()->ByteSize();
}

}  // namespace bench
