#pragma once

#include <string>
#include <vector>

// Raw RGB texels, width x height, row 0 first (texture coordinate t = 0).
struct TextureImage {
  std::string name;  // the file it came from, which names it in scenes and messages
  int width = 0, height = 0;
  std::vector<unsigned char> texels;
};
