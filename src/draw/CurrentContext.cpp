#include "draw/CurrentContext.h"

#include <EGL/egl.h>
#include <GL/glx.h>

const void* currentGlContext() {
  if (const void* window = glXGetCurrentContext()) return window;
  return eglGetCurrentContext();  // EGL_NO_CONTEXT is null
}

void* glProcAddress(const char* name) {
  if (glXGetCurrentContext()) {
    return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
  }
  return reinterpret_cast<void*>(eglGetProcAddress(name));
}
