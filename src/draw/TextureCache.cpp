#include "draw/TextureCache.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/TextureFile.h"
#include "draw/CurrentContext.h"

namespace {

struct Entry {
  GLuint texture = 0;
  std::vector<unsigned char> texels;  // what the texture was built from
  int width = 0, height = 0;
};

struct Cache {
  const void* context = nullptr;
  std::map<std::string, Entry> entries;
};

Cache& cache() {
  static Cache* instance = new Cache();  // used until exit
  return *instance;
}

// Missing texels grey; one warning per file.
std::vector<unsigned char> readTexels(const std::string& fileName, int width, int height) {
  static std::set<std::string>* warned = new std::set<std::string>();
  std::vector<unsigned char> texels;
  const TextureRead result = readModelTexture(fileName, width, height, texels);
  if (result != TextureRead::Complete && warned->insert(fileName).second) {
    std::fprintf(stderr, "%s\n", textureProblemMessage(fileName, result, width, height).c_str());
  }
  return texels;
}

void buildMipmaps(const std::vector<unsigned char>& texels, int width, int height) {
  gluBuild2DMipmaps(GL_TEXTURE_2D, 3, width, height, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
}

}  // namespace

void buildTextureImage(const std::string& fileName, int width, int height) {
  buildMipmaps(readTexels(fileName, width, height), width, height);
}

namespace TextureCache {

bool bind(const std::string& fileName, int width, int height) {
  Cache& state = cache();
  const void* context = currentGlContext();
  if (!context) return false;
  if (context != state.context) {
    state.entries.clear();  // those textures belong to the other context
    state.context = context;
  }
  Entry& entry = state.entries[fileName];
  // Reading the file is cheap; building the mipmaps is not. Comparing the bytes, not the
  // file's time stamp, also catches an edit within one tick of a coarse file clock.
  std::vector<unsigned char> texels = readTexels(fileName, width, height);
  const bool fresh = entry.texture == 0 || !glIsTexture(entry.texture);
  if (fresh) glGenTextures(1, &entry.texture);
  glBindTexture(GL_TEXTURE_2D, entry.texture);
  if (fresh || entry.texels != texels || entry.width != width || entry.height != height) {
    buildMipmaps(texels, width, height);
    entry.texels = std::move(texels);
    entry.width = width;
    entry.height = height;
  }
  return true;
}

}  // namespace TextureCache
