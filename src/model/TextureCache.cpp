#include "model/TextureCache.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "model/TextureFile.h"

namespace {

// What tells a changed file: its size and modification time, or that it is missing.
struct FileSignature {
  bool exists = false;
  off_t size = 0;
  long long modifiedSeconds = 0;
  long modifiedNanoseconds = 0;
  bool operator==(const FileSignature& o) const {
    return exists == o.exists && size == o.size && modifiedSeconds == o.modifiedSeconds &&
           modifiedNanoseconds == o.modifiedNanoseconds;
  }
};

FileSignature signatureOf(const std::string& path) {
  FileSignature signature;
  struct stat info;
  if (stat(path.c_str(), &info) == 0) {
    signature.exists = true;
    signature.size = info.st_size;
    signature.modifiedSeconds = info.st_mtim.tv_sec;
    signature.modifiedNanoseconds = info.st_mtim.tv_nsec;
  }
  return signature;
}

struct Entry {
  GLuint texture = 0;
  FileSignature signature;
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

}  // namespace

void buildTextureImage(const std::string& fileName, int width, int height) {
  static std::set<std::string>* warned = new std::set<std::string>();
  std::vector<unsigned char> texels;
  const TextureRead result = readTextureFile(fileName, width, height, texels);
  if (result != TextureRead::Complete && warned->insert(fileName).second) {
    std::fprintf(stderr, "%s\n", textureProblemMessage(fileName, result, width, height).c_str());
  }
  gluBuild2DMipmaps(GL_TEXTURE_2D, 3, width, height, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
}

namespace TextureCache {

bool bind(const std::string& fileName, int width, int height) {
  Cache& state = cache();
  const void* context = glXGetCurrentContext();
  if (!context) return false;
  if (context != state.context) {
    state.entries.clear();  // those textures belong to the other context
    state.context = context;
  }
  Entry& entry = state.entries[fileName];
  const FileSignature signature = signatureOf(fileName);
  const bool fresh = entry.texture == 0 || !glIsTexture(entry.texture);
  if (fresh) glGenTextures(1, &entry.texture);
  glBindTexture(GL_TEXTURE_2D, entry.texture);
  if (fresh || !(entry.signature == signature) || entry.width != width || entry.height != height) {
    buildTextureImage(fileName, width, height);
    entry.signature = signature;
    entry.width = width;
    entry.height = height;
  }
  return true;
}

void clear() {
  Cache& state = cache();
  state.entries.clear();
  state.context = nullptr;
}

}  // namespace TextureCache
