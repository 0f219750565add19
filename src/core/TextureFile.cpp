#include "core/TextureFile.h"

#include <cstdio>

TextureRead readTextureFile(const std::string& path, int width, int height,
                            std::vector<unsigned char>& texels) {
  const std::size_t size = static_cast<std::size_t>(width) * height * 3;
  texels.assign(size, kMissingTexel);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return TextureRead::Missing;
  const std::size_t read = std::fread(texels.data(), 1, size, file);
  std::fclose(file);
  return read == size ? TextureRead::Complete : TextureRead::Short;
}

std::string installedTexturePath(const std::string& fileName) {
  return std::string(ORVANE_DATA_DIR) + "/" + fileName;
}

TextureRead readModelTexture(const std::string& fileName, int width, int height,
                             std::vector<unsigned char>& texels) {
  const TextureRead result = readTextureFile(fileName, width, height, texels);
  if (result != TextureRead::Missing || fileName.find('/') != std::string::npos) return result;
  return readTextureFile(installedTexturePath(fileName), width, height, texels);
}

std::string textureProblemMessage(const std::string& path, TextureRead result, int width,
                                  int height) {
  switch (result) {
    case TextureRead::Complete:
      return "";
    case TextureRead::Missing:
      return "Warning: texture file " + path + " cannot be opened, here or as " +
             installedTexturePath(path) +
             "; drawing with plain grey instead. Run the modeler in the folder that holds "
             "its texture files, or install it.";
    case TextureRead::Short:
      return "Warning: texture file " + path + " is shorter than a " + std::to_string(width) +
             " x " + std::to_string(height) + " RGB image; its missing texels are drawn grey.";
  }
  return "";
}
