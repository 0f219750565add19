#include "ui/FrameImage.h"

#include <CImg.h>

#include <cstring>

bool SaveFrameImage(const char* fileName, const unsigned char* pixels, int width, int height,
                    const char* extension, int quality, std::string* error) {
  // Planar R, G, B, top row first: OpenGL's rows come bottom first.
  cimg_library::CImg<unsigned char> image(width, height, 1, 3);
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = pixels + static_cast<std::size_t>(height - 1 - y) * width * 3;
    for (int x = 0; x < width; ++x) {
      for (int channel = 0; channel < 3; ++channel) image(x, y, 0, channel) = row[x * 3 + channel];
    }
  }
  try {
    if (std::strcmp(extension, ".jpg") == 0) {
      // A negative quality becomes a large unsigned one, which the writer caps at 100.
      image.save_jpeg(fileName, static_cast<unsigned int>(quality));
    } else if (std::strcmp(extension, ".png") == 0) {
      image.save_png(fileName);
    }
  } catch (const cimg_library::CImgException& failure) {
    if (error) *error = failure.what();
    return false;
  }
  return true;
}
