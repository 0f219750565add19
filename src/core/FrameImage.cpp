#include "core/FrameImage.h"

#include <CImg.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Files.h"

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
  const bool jpeg = std::strcmp(extension, ".jpg") == 0;
  if (!jpeg && std::strcmp(extension, ".png") != 0) return true;  // no format chosen: nothing

  // Encode into memory first: libjpeg ends the process on a write error, so the encoder
  // never sees the real file. Then write the bytes and check every step.
  char* encoded = nullptr;
  std::size_t encodedSize = 0;
  std::FILE* memory = open_memstream(&encoded, &encodedSize);
  if (!memory) {
    if (error) *error = std::string("out of memory encoding ") + fileName;
    return false;
  }
  try {
    if (jpeg) {
      // A negative quality becomes a large unsigned one, which the writer caps at 100.
      image.save_jpeg(memory, static_cast<unsigned int>(quality));
    } else {
      image.save_png(memory);
    }
  } catch (const cimg_library::CImgException& failure) {
    std::fclose(memory);
    std::free(encoded);
    if (error) *error = std::string("cannot encode ") + fileName + ": " + failure.what();
    return false;
  }
  std::fclose(memory);

  // The bytes go beside the target first, so a failed write never leaves part of an image.
  const std::string bytes(encoded, encodedSize);
  std::free(encoded);
  std::string reason;
  if (!replaceFileContents(fileName, bytes, &reason)) {
    if (error) *error = std::string("cannot write ") + fileName + ": " + reason;
    return false;
  }
  return true;
}
