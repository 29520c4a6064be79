/*
 * Opens one OpenGL ES 3 context for the whole process that needs no window or surface. Shared
 * starts it on the first call and gives later callers the same context or the same failure. Start
 * works through the EGL steps in order, recording what it has opened so that the destructor can
 * undo a partial start. MakeCurrent attaches the context to the calling thread.
 */
#include "platform/gpu/EglSurfacelessContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <mutex>

namespace platform::gpu {

namespace {

// eglGetError reports on the thread's latest EGL call and resets itself, so call this straight
// after the failing one.
std::string EglErrorText(const char* what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
  return std::string(what) + " failed (EGL error " + code + ")";
}

// The added spaces make only whole names match: EGL_KHR_image is not found in a list holding just
// EGL_KHR_image_base.
bool HasExtension(const char* list, const std::string& name) {
  if (list == nullptr) {
    return false;
  }
  const std::string all = std::string(" ") + list + " ";
  return all.find(" " + name + " ") != std::string::npos;
}

}  // namespace

std::shared_ptr<EglSurfacelessContext> EglSurfacelessContext::Shared(std::string* error) {
  static std::once_flag once;
  // Kept until the process ends: the driver's own teardown at exit is not ours to order.
  static std::shared_ptr<EglSurfacelessContext>* shared = nullptr;
  static std::string* failure = nullptr;
  // Callers on other threads wait here for the first one. A failure is kept too and never retried.
  std::call_once(once, [] {
    std::shared_ptr<EglSurfacelessContext> made(new EglSurfacelessContext());
    std::string why;
    if (made->Start(&why)) {
      shared = new std::shared_ptr<EglSurfacelessContext>(std::move(made));
    } else {
      failure = new std::string(std::move(why));
    }
  });
  if (shared == nullptr) {
    if (error != nullptr) {
      *error = *failure;
    }
    return nullptr;
  }
  return *shared;
}

EglSurfacelessContext::~EglSurfacelessContext() {
  if (display == nullptr) {
    return;
  }
  // A context that is still current would only be marked for deletion, so it is released first.
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context != nullptr) {
    eglDestroyContext(display, context);
  }
  eglTerminate(display);
}

bool EglSurfacelessContext::Start(std::string* error) {
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    *error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
    return false;
  }
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay == nullptr) {
    *error = "EGL has no eglGetPlatformDisplayEXT";
    return false;
  }
  EGLDisplay made = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (made == EGL_NO_DISPLAY) {
    *error = EglErrorText("eglGetPlatformDisplayEXT(surfaceless)");
    return false;
  }
  EGLint major = 0;
  EGLint minor = 0;
  if (eglInitialize(made, &major, &minor) != EGL_TRUE) {
    *error = EglErrorText("eglInitialize");
    return false;
  }
  // Recorded only once initialised, because the destructor terminates whatever display is set.
  display = made;
  if (!HasExtension(eglQueryString(made, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
    *error = "EGL cannot make a context current without a surface (EGL_KHR_surfaceless_context)";
    return false;
  }
  if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE) {
    *error = EglErrorText("eglBindAPI(OpenGL ES)");
    return false;
  }
  // The surfaceless platform may offer no configs at all; a context without one draws only
  // into framebuffer objects, which is all this context does.
  const EGLint configWanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  // Finding no match still counts as success for eglChooseConfig, hence the second test.
  if (eglChooseConfig(made, configWanted, &config, 1, &configs) != EGL_TRUE || configs < 1) {
    config = nullptr;
  }
  const EGLint contextWanted[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                  EGL_NONE};
  context = eglCreateContext(made, config, EGL_NO_CONTEXT, contextWanted);
  if (context == EGL_NO_CONTEXT) {
    context = nullptr;
    *error = EglErrorText("eglCreateContext(OpenGL ES 3.0)");
    return false;
  }
  if (!MakeCurrent()) {
    *error = EglErrorText("eglMakeCurrent");
    return false;
  }
  // glGetString needs a current context, so the name is read last.
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  renderer = name != nullptr ? name : "unknown";
  return true;
}

// EGL tracks the current context per thread, and a context can be current on only one at a time,
// so this returns false while another thread holds it.
bool EglSurfacelessContext::MakeCurrent() {
  if (eglGetCurrentContext() == context) {
    return true;
  }
  return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE;
}

}  // namespace platform::gpu
