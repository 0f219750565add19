#pragma once

#include <map>
#include <memory>
#include <string>

#include "model/MeshLoader.h"
#include "model/MeshPath.h"
#include "core/TriangleMesh.h"

// The meshes of one model: each file read once, however many visuals use it, and shared.
// Scaling belongs to the visual's placement, not to the mesh, so one file at two scales is
// still one mesh.
class MeshLibrary {
 public:
  explicit MeshLibrary(MeshSearch search) : search_(std::move(search)) {}

  // The mesh a URDF's filename names (see resolveMeshPath), read on first use. Throws
  // MeshError, each time it is asked, for a file that cannot be found or read.
  std::shared_ptr<const TriangleMesh> get(const std::string& fileName);

  // Files read so far.
  std::size_t size() const { return meshes_.size(); }

 private:
  MeshSearch search_;
  std::map<std::string, std::shared_ptr<const TriangleMesh>> meshes_;  // by resolved path
};
