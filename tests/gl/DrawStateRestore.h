#pragma once

// Puts the process-wide drawing settings (mode, quality, colours, geometry reuse) back as
// they were when it was made, so a test leaves no trace for the tests after it.

#include <algorithm>

#include "draw/DrawState.h"

class DrawStateRestore {
 public:
  DrawStateRestore() {
    const DrawState& state = DrawState::current();
    mode_ = state.mode;
    quality_ = state.quality;
    std::copy(state.ambient, state.ambient + 4, ambient_);
    std::copy(state.diffuse, state.diffuse + 4, diffuse_);
    reuseGeometry_ = state.reuseGeometry;
  }
  ~DrawStateRestore() {
    DrawState& state = DrawState::current();
    state.mode = mode_;
    state.quality = quality_;
    std::copy(ambient_, ambient_ + 4, state.ambient);
    std::copy(diffuse_, diffuse_ + 4, state.diffuse);
    state.reuseGeometry = reuseGeometry_;
  }
  DrawStateRestore(const DrawStateRestore&) = delete;
  DrawStateRestore& operator=(const DrawStateRestore&) = delete;

 private:
  DrawMode mode_;
  Quality quality_;
  float ambient_[4];
  float diffuse_[4];
  bool reuseGeometry_;
};
