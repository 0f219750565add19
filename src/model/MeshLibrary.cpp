#include "model/MeshLibrary.h"

std::shared_ptr<const TriangleMesh> MeshLibrary::get(const std::string& fileName) {
  const std::string path = resolveMeshPath(fileName, search_);
  const auto found = meshes_.find(path);
  if (found != meshes_.end()) return found->second;
  auto mesh = std::make_shared<const TriangleMesh>(MeshLoader::load(path));
  meshes_.emplace(path, mesh);
  return mesh;
}
