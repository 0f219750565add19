#include "draw/MeshBuffers.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <map>
#include <vector>

#include "draw/CurrentContext.h"

namespace MeshBuffers {
namespace {

// Buffer objects are OpenGL 1.5; the base library only promises 1.1, so they are looked up.
struct BufferFunctions {
  PFNGLGENBUFFERSPROC gen = nullptr;
  PFNGLBINDBUFFERPROC bind = nullptr;
  PFNGLBUFFERDATAPROC data = nullptr;
  PFNGLDELETEBUFFERSPROC remove = nullptr;
  bool available() const { return gen && bind && data && remove; }
};

struct Entry {
  std::weak_ptr<const TriangleMesh> mesh;  // to know the mesh still lives at that address
  GLuint vertices = 0, indices = 0;        // interleaved position, normal, texture coordinate
};

struct Cache {
  const void* context = nullptr;
  BufferFunctions gl;
  std::map<const TriangleMesh*, Entry> entries;
};

Cache& cache() {
  static Cache* instance = new Cache();  // used until exit
  return *instance;
}

constexpr GLsizei kStride = 8 * sizeof(float);

void deleteEntry(Cache& c, const Entry& entry) {
  const GLuint buffers[2] = {entry.vertices, entry.indices};
  c.gl.remove(2, buffers);
}

// Frees the buffers of meshes that are gone.
void dropExpired(Cache& c) {
  for (auto it = c.entries.begin(); it != c.entries.end();) {
    if (it->second.mesh.expired()) {
      deleteEntry(c, it->second);
      it = c.entries.erase(it);
    } else {
      ++it;
    }
  }
}

std::vector<float> interleaved(const TriangleMesh& mesh) {
  const std::size_t count = mesh.vertexCount();
  std::vector<float> out(8 * count, 0.0f);
  for (std::size_t v = 0; v < count; ++v) {
    float* o = &out[8 * v];
    for (int k = 0; k < 3; ++k) o[k] = mesh.positions[3 * v + k], o[3 + k] = mesh.normals[3 * v + k];
    if (mesh.hasTexCoords()) o[6] = mesh.texCoords[2 * v], o[7] = mesh.texCoords[2 * v + 1];
  }
  return out;
}

// The entry holding mesh in the current context, built if needed; null without buffers.
const Entry* entryFor(const std::shared_ptr<const TriangleMesh>& mesh) {
  Cache& c = cache();
  const void* context = currentGlContext();
  if (context != c.context) {
    c.entries.clear();  // they belong to the other context
    c.context = context;
    c.gl.gen = reinterpret_cast<PFNGLGENBUFFERSPROC>(glProcAddress("glGenBuffers"));
    c.gl.bind = reinterpret_cast<PFNGLBINDBUFFERPROC>(glProcAddress("glBindBuffer"));
    c.gl.data = reinterpret_cast<PFNGLBUFFERDATAPROC>(glProcAddress("glBufferData"));
    c.gl.remove = reinterpret_cast<PFNGLDELETEBUFFERSPROC>(glProcAddress("glDeleteBuffers"));
  }
  if (!context || !c.gl.available()) return nullptr;
  const auto found = c.entries.find(mesh.get());
  if (found != c.entries.end()) {
    if (found->second.mesh.lock() == mesh) return &found->second;
    deleteEntry(c, found->second);  // another mesh, now at the same address
    c.entries.erase(found);
  }
  dropExpired(c);
  Entry entry;
  entry.mesh = mesh;
  GLuint buffers[2];
  c.gl.gen(2, buffers);
  entry.vertices = buffers[0], entry.indices = buffers[1];
  const std::vector<float> vertices = interleaved(*mesh);
  c.gl.bind(GL_ARRAY_BUFFER, entry.vertices);
  c.gl.data(GL_ARRAY_BUFFER, vertices.size() * sizeof(float), vertices.data(), GL_STATIC_DRAW);
  c.gl.bind(GL_ELEMENT_ARRAY_BUFFER, entry.indices);
  c.gl.data(GL_ELEMENT_ARRAY_BUFFER, mesh->indices.size() * sizeof(std::uint32_t),
            mesh->indices.data(), GL_STATIC_DRAW);
  c.gl.bind(GL_ARRAY_BUFFER, 0);
  c.gl.bind(GL_ELEMENT_ARRAY_BUFFER, 0);
  return &c.entries.emplace(mesh.get(), entry).first->second;
}

}  // namespace

void draw(const std::shared_ptr<const TriangleMesh>& mesh,
          const std::function<void(const TriangleMesh::Part&)>& beforePart) {
  if (!mesh || mesh->indices.empty()) return;
  const Entry* entry = entryFor(mesh);
  const BufferFunctions& gl = cache().gl;
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  if (mesh->hasTexCoords()) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  const char* indexBase = nullptr;
  if (entry) {
    gl.bind(GL_ARRAY_BUFFER, entry->vertices);
    gl.bind(GL_ELEMENT_ARRAY_BUFFER, entry->indices);
    glVertexPointer(3, GL_FLOAT, kStride, nullptr);
    glNormalPointer(GL_FLOAT, kStride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glTexCoordPointer(2, GL_FLOAT, kStride, reinterpret_cast<const void*>(6 * sizeof(float)));
  } else {
    glVertexPointer(3, GL_FLOAT, 0, mesh->positions.data());
    glNormalPointer(GL_FLOAT, 0, mesh->normals.data());
    if (mesh->hasTexCoords()) glTexCoordPointer(2, GL_FLOAT, 0, mesh->texCoords.data());
    indexBase = reinterpret_cast<const char*>(mesh->indices.data());
  }
  for (const TriangleMesh::Part& part : mesh->parts) {
    beforePart(part);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(part.indexCount), GL_UNSIGNED_INT,
                   indexBase + part.firstIndex * sizeof(std::uint32_t));
  }
  if (entry) {
    gl.bind(GL_ARRAY_BUFFER, 0);
    gl.bind(GL_ELEMENT_ARRAY_BUFFER, 0);
  }
  glPopClientAttrib();
}

void clear() {
  Cache& c = cache();
  c.entries.clear();
  c.context = nullptr;
}

std::size_t size() { return cache().entries.size(); }

}  // namespace MeshBuffers
