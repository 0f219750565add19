#include "core/TextureImageFile.h"

#include <CImg.h>

#include <fstream>
#include <stdexcept>

namespace {

enum class PictureKind { Png, Jpeg, Other };

PictureKind kindOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("no such file, or it cannot be opened");
  unsigned char magic[8] = {};
  in.read(reinterpret_cast<char*>(magic), sizeof magic);
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (in.gcount() == 8 && std::equal(magic, magic + 8, kPng)) return PictureKind::Png;
  if (in.gcount() >= 3 && magic[0] == 0xff && magic[1] == 0xd8 && magic[2] == 0xff) {
    return PictureKind::Jpeg;
  }
  return PictureKind::Other;
}

}  // namespace

TextureImage readTextureImage(const std::string& path) {
  const PictureKind kind = kindOf(path);
  // Only the two readers built in: CImg would hand other kinds to outside programs.
  if (kind == PictureKind::Other) throw std::runtime_error("is neither a PNG nor a JPEG picture");
  cimg_library::cimg::exception_mode(0);  // errors as exceptions only, nothing printed
  cimg_library::CImg<unsigned char> picture;
  try {
    if (kind == PictureKind::Png) picture.load_png(path.c_str());
    else picture.load_jpeg(path.c_str());
  } catch (const cimg_library::CImgException&) {
    throw std::runtime_error("cannot be decoded: the picture is damaged or truncated");
  }
  if (picture.is_empty()) throw std::runtime_error("holds no pixels");
  if (static_cast<long long>(picture.width()) * picture.height() > kMaxTexturePixels) {
    throw std::runtime_error("is " + std::to_string(picture.width()) + "x" +
                             std::to_string(picture.height()) +
                             " pixels, more than a texture may have");
  }
  TextureImage image;
  image.name = path;
  image.width = picture.width();
  image.height = picture.height();
  image.texels.resize(std::size_t{3} * image.width * image.height);
  const int channels = picture.spectrum();
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      unsigned char* texel = &image.texels[(std::size_t{3} * y * image.width) + 3 * x];
      for (int c = 0; c < 3; ++c) texel[c] = picture(x, y, 0, channels >= 3 ? c : 0);
    }
  }
  return image;
}
