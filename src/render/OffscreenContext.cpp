#include "render/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdio>

namespace {

EGLDisplay surfacelessDisplay() {
  // EGL 1.5's platform display; the extension's name for older libraries.
  const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) return EGL_NO_DISPLAY;
  return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

std::string eglFailure(const std::string& what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", eglGetError());
  return what + " failed (EGL error " + code + ")";
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::create(int width, int height,
                                                           std::string* error, bool withAlpha) {
  std::unique_ptr<OffscreenContext> result(new OffscreenContext());
  EGLDisplay display = surfacelessDisplay();
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    *error =
        "no offscreen OpenGL: Mesa's EGL surfaceless platform is not available (install "
        "libegl-mesa0)";
    return nullptr;
  }
  result->display = display;
  // Alpha is asked for only when wanted, so that other frames keep the configuration
  // (and so the pixels) they have always had.
  const EGLint alphaBits = withAlpha ? 8 : 0;
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_ALPHA_SIZE,
                                     alphaBits,
                                     EGL_DEPTH_SIZE,
                                     24,
                                     EGL_NONE};
  // eglChooseConfig puts deeper colour first; the modeler's window has 8 bits a channel.
  EGLConfig configs[256];
  EGLint count = 0;
  eglChooseConfig(display, configAttributes, configs, 256, &count);
  EGLConfig config = nullptr;
  for (EGLint i = 0; i < count && !config; ++i) {
    EGLint red = 0, green = 0, blue = 0, alpha = 0, depth = 0;
    eglGetConfigAttrib(display, configs[i], EGL_RED_SIZE, &red);
    eglGetConfigAttrib(display, configs[i], EGL_GREEN_SIZE, &green);
    eglGetConfigAttrib(display, configs[i], EGL_BLUE_SIZE, &blue);
    eglGetConfigAttrib(display, configs[i], EGL_ALPHA_SIZE, &alpha);
    eglGetConfigAttrib(display, configs[i], EGL_DEPTH_SIZE, &depth);
    if (red == 8 && green == 8 && blue == 8 && (!withAlpha || alpha == 8) && depth == 24) {
      config = configs[i];
    }
  }
  if (!config) {
    *error = eglFailure(withAlpha ? "choosing an 8-bit RGBA configuration with a 24-bit depth "
                                    "buffer"
                                  : "choosing an 8-bit RGB configuration with a 24-bit depth "
                                    "buffer");
    return nullptr;
  }
  const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
  if (surface == EGL_NO_SURFACE) {
    *error =
        eglFailure("making a " + std::to_string(width) + "x" + std::to_string(height) + " frame");
    return nullptr;
  }
  result->surface = surface;
  // Fixed-function drawing needs desktop OpenGL with its compatibility profile (the default).
  if (!eglBindAPI(EGL_OPENGL_API)) {
    *error = eglFailure("choosing desktop OpenGL");
    return nullptr;
  }
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
  if (context == EGL_NO_CONTEXT) {
    *error = eglFailure("making an OpenGL context");
    return nullptr;
  }
  result->context = context;
  if (!eglMakeCurrent(display, surface, surface, context)) {
    *error = eglFailure("making the OpenGL context current");
    return nullptr;
  }
  return result;
}

OffscreenContext::~OffscreenContext() {
  if (!display) return;
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context) eglDestroyContext(display, context);
  if (surface) eglDestroySurface(display, surface);
  // No eglTerminate: it unloads Mesa's driver, whose process-long allocations would then
  // look like leaks of unknown code; the display goes with the process.
}

std::string OffscreenContext::rendererName() const {
  const GLubyte* name = glGetString(GL_RENDERER);
  return name ? reinterpret_cast<const char*>(name) : "unknown";
}
