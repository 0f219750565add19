#pragma once

// A plain OpenGL window for tests that drive the drawing module directly: shown at once,
// its context made current, drawn into only by the test (its own draw pass is empty).

#include <FL/Fl_Gl_Window.H>

#include <vector>

class GlCanvas : public Fl_Gl_Window {
 public:
  GlCanvas(int width, int height);

  // Viewport over the window, an orthographic box from -extent to extent on every axis,
  // identity modelview, lighting with light 0 on, depth test on, buffers cleared to black.
  void beginScene(double extent);
  // The back buffer as interleaved RGB, bottom row first.
  std::vector<unsigned char> readPixels();

  void draw() override {}
};
