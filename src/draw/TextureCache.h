#pragma once

#include <memory>
#include <string>

#include "core/TextureImage.h"

// Texture images kept in texture objects of the current OpenGL context, one per file. The
// file is read on every bind and its mipmaps rebuilt only when its bytes changed, so an
// edited texture file shows on the next draw.
namespace TextureCache {

// Binds the image of fileName, (re)building it when the file changed. Returns false when
// there is no current context to keep it in; the caller then builds it directly.
bool bind(const std::string& fileName, int width, int height);

// Binds a picture already in memory (a mesh's texture), its mipmaps built the first time it
// is bound in the current context; false without a current context, as bind.
bool bindImage(const std::shared_ptr<const TextureImage>& image);

}  // namespace TextureCache

// Builds the picture's mipmaps into the bound 2-D texture.
void buildTextureImage(const TextureImage& image);

// Reads fileName (missing texels grey, one warning per file on standard error) and builds
// its mipmaps into the bound 2-D texture.
void buildTextureImage(const std::string& fileName, int width, int height);
