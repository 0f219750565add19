#include "draw/GeometryCache.h"

#include <GL/gl.h>

#include <map>
#include <tuple>

#include "draw/CurrentContext.h"

namespace GeometryCache {
namespace {

using Key = std::tuple<Surface, double, double, double, int, bool>;

struct Cache {
  const void* context = nullptr;  // the context the lists live in
  std::map<Key, GLuint> lists;
};

Cache& cache() {
  static Cache* instance = new Cache();  // used until exit
  return *instance;
}

void deleteLists(Cache& c) {
  for (const auto& entry : c.lists) glDeleteLists(entry.second, 1);
  c.lists.clear();
}

}  // namespace

void draw(Surface surface, double a, double b, double c, int slices, bool filled,
          const std::function<void()>& build) {
  Cache& state = cache();
  const void* context = currentGlContext();
  if (context != state.context) {
    state.lists.clear();  // they belong to the other context
    state.context = context;
  }
  const Key key(surface, a, b, c, slices, filled);
  auto found = state.lists.find(key);
  if (found == state.lists.end()) {
    if (state.lists.size() >= kCapacity) deleteLists(state);
    const GLuint list = glGenLists(1);
    if (list == 0) {  // no list to be had: draw directly
      build();
      return;
    }
    glNewList(list, GL_COMPILE);
    build();
    glEndList();
    found = state.lists.emplace(key, list).first;
  }
  glCallList(found->second);
}

void clear() {
  Cache& state = cache();
  state.lists.clear();
  state.context = nullptr;
}

std::size_t size() { return cache().lists.size(); }

}  // namespace GeometryCache
