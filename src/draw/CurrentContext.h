#pragma once

// The OpenGL context current on this thread, whether a window's (GLX) or an offscreen one
// (EGL); nullptr when there is none. Caches keyed by it know when their objects are gone.
const void* currentGlContext();

// An OpenGL entry point beyond the base library's (an extension or a later version), from
// the window system that made the current context; nullptr when there is none.
void* glProcAddress(const char* name);
