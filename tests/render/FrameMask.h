#pragma once

// A frame orvane-render wrote, read back, and the pixels of its objects: the floor is lit by
// directional lights only and has no texture or highlight, so it is one flat colour, the
// most common colour that is not black (the background). Object pixels are neither.
#include <CImg.h>

#include <map>
#include <string>
#include <vector>

namespace rendertest {

struct Frame {
  int width = 0, height = 0;
  std::vector<int> rgb;  // width x height x 3 channel values, row by row
  int at(std::size_t pixel, int channel) const { return rgb[pixel * 3 + channel]; }
  std::size_t pixels() const { return rgb.size() / 3; }
};

inline Frame readFrame(const std::string& path) {
  const cimg_library::CImg<unsigned char> image(path.c_str());
  Frame frame{image.width(), image.height(), {}};
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      for (int c = 0; c < 3; ++c) frame.rgb.push_back(image(x, y, 0, c));
    }
  }
  return frame;
}

// One flag per pixel, row by row: true where an object is.
inline std::vector<bool> objects(const Frame& frame) {
  std::map<int, int> counts;
  std::vector<int> packed;
  for (std::size_t i = 0; i < frame.pixels(); ++i) {
    packed.push_back(frame.at(i, 0) << 16 | frame.at(i, 1) << 8 | frame.at(i, 2));
    ++counts[packed.back()];
  }
  int floor = -1, floorCount = 0;
  for (const auto& [colour, count] : counts) {
    if (colour != 0 && count > floorCount) floor = colour, floorCount = count;
  }
  std::vector<bool> mask;
  for (const int p : packed) mask.push_back(p != 0 && p != floor);
  return mask;
}

}  // namespace rendertest
