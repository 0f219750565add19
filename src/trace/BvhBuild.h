#pragma once

#include <vector>

#include "trace/Bounds.h"

// The one build of the tracer's bounding volume hierarchies, over the scene's shapes (Bvh)
// and over a mesh's triangles (MeshBvh): top-down, splitting each node where the binned
// surface area heuristic finds it cheapest. Nodes are laid out depth first: an inner
// node's first child follows it and `first` names its second.

struct BvhNode {
  Bounds bounds;
  int first = 0;  // a leaf's first entry in the order, or an inner node's second child
  int count = 0;  // entries in a leaf; 0 for an inner node
  int axis = 0;   // an inner node's split axis, for visiting the nearer child first
};

// Relative costs of visiting an inner node and of testing one entry, for the heuristic.
struct BvhCosts {
  double traversal = 1;
  double intersection = 1;
};

// Traversal keeps this many pending nodes: the build never goes deeper.
constexpr int kBvhMaxDepth = 64;

// The hierarchy over entries 0 <= i < boxes.size(), centres[i] the centre of boxes[i].
// order becomes the entries in leaf order: a leaf holds order[first, first + count).
std::vector<BvhNode> buildBvh(const std::vector<Bounds>& boxes, const std::vector<Vec3>& centres,
                              const BvhCosts& costs, std::vector<int>& order);
