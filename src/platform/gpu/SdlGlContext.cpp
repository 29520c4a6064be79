#include "platform/gpu/SdlGlContext.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <SDL.h>

namespace platform::gpu {

void SdlGlContext::RequestAttributes() {
  // SDL probes the display's GLX when it loads GL for a window, and the GL dispatcher refuses
  // GLX on a thread that has an EGL context current (the headless one): it is put aside.
  if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
    eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  // EGL for the ES context on X11 too, so that the same GL library serves both contexts.
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The frame is composed in a framebuffer object and copied here whole: no depth, no stencil.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

std::unique_ptr<SdlGlContext> SdlGlContext::Create(SDL_Window* window, std::string* error) {
  SDL_GLContext made = SDL_GL_CreateContext(window);
  if (made == nullptr) {
    *error = std::string("no OpenGL ES 3.0 context for the window: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlGlContext> context(new SdlGlContext(window, made));
  if (SDL_GL_MakeCurrent(window, made) != 0) {
    *error =
        std::string("the window's OpenGL ES context cannot be made current: ") + SDL_GetError();
    return nullptr;
  }
  int major = 0;
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (major < 3 || version == nullptr || std::string(version).rfind("OpenGL ES 3", 0) != 0) {
    *error = std::string("the window's context is not OpenGL ES 3: ") +
             (version != nullptr ? version : "no version");
    return nullptr;
  }
  // The frame loop paces itself; a swap does not wait for the display.
  SDL_GL_SetSwapInterval(0);
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  context->renderer = name != nullptr ? name : "unknown";
  return context;
}

SdlGlContext::~SdlGlContext() {
  SDL_GL_MakeCurrent(window, nullptr);
  SDL_GL_DeleteContext(context);
}

bool SdlGlContext::MakeCurrent() {
  // SDL remembers which context it made current and skips a call it thinks changes nothing;
  // another context made current behind its back (the headless one) is put aside first.
  if (eglGetCurrentContext() == static_cast<EGLContext>(context)) {
    return true;
  }
  SDL_GL_MakeCurrent(window, nullptr);
  return SDL_GL_MakeCurrent(window, context) == 0;
}

void SdlGlContext::DrawableSize(int* width, int* height) const {
  SDL_GL_GetDrawableSize(window, width, height);
}

void SdlGlContext::Present() {
  SDL_GL_SwapWindow(window);
}

}  // namespace platform::gpu
