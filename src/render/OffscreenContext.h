#pragma once

#include <memory>
#include <string>

// An OpenGL context with no window and no X server: Mesa's EGL surfaceless platform, which
// drives a GPU's render node where there is one and the llvmpipe software renderer where
// there is none, drawing into a pbuffer with a depth buffer like the modeler's window.
class OffscreenContext {
 public:
  // A current context whose frame is width x height, with an 8-bit alpha channel when
  // withAlpha (for pictures with transparency); nullptr with the reason in error.
  static std::unique_ptr<OffscreenContext> create(int width, int height, std::string* error,
                                                  bool withAlpha = false);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  // The renderer's name, for messages ("llvmpipe (LLVM 15.0.6, 256 bits)").
  std::string rendererName() const;

 private:
  OffscreenContext() = default;
  void* display = nullptr;
  void* context = nullptr;
  void* surface = nullptr;
};
