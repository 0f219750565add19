#include "trace/BvhBuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

struct Boxes {
  std::vector<Bounds> boxes;
  std::vector<Vec3> centres;
};

// count random boxes; every fifth of them the same unit box, so that many centres coincide.
Boxes randomBoxes(std::mt19937& random, int count) {
  std::uniform_real_distribution<double> position(-10, 10), size(0.01, 2);
  Boxes b;
  for (int i = 0; i < count; ++i) {
    Bounds box;
    if (i % 5 == 0) {
      box.add(Vec3(0, 0, 0));
      box.add(Vec3(1, 1, 1));
    } else {
      const Vec3 low(position(random), position(random), position(random));
      box.add(low);
      box.add(low + Vec3(size(random), size(random), size(random)));
    }
    b.boxes.push_back(box);
    b.centres.push_back(box.centre());
  }
  return b;
}

bool contains(const Bounds& outer, const Bounds& inner) {
  for (int axis = 0; axis < 3; ++axis) {
    if (inner.low[axis] < outer.low[axis] || inner.high[axis] > outer.high[axis]) return false;
  }
  return true;
}

// Walks the depth-first layout from node `index` at `depth`, checking that each node's
// bounds hold its children's and its entries' boxes and that leaves are small unless their
// centres coincide; marks each entry reached.
void check(const std::vector<BvhNode>& nodes, const std::vector<int>& order, const Boxes& b,
           int index, int depth, std::vector<int>& reached) {
  ASSERT_LT(depth, kBvhMaxDepth);
  const BvhNode& node = nodes[index];
  if (node.count > 0) {
    bool sameCentre = true;
    for (int i = node.first; i < node.first + node.count; ++i) {
      EXPECT_TRUE(contains(node.bounds, b.boxes[order[i]])) << "node " << index;
      sameCentre &= b.centres[order[i]].x == b.centres[order[node.first]].x &&
                    b.centres[order[i]].y == b.centres[order[node.first]].y &&
                    b.centres[order[i]].z == b.centres[order[node.first]].z;
      ++reached[order[i]];
    }
    EXPECT_TRUE(node.count <= 4 || sameCentre) << "node " << index;
    return;
  }
  for (const int child : {index + 1, node.first}) {
    ASSERT_LT(child, static_cast<int>(nodes.size()));
    EXPECT_TRUE(contains(node.bounds, nodes[child].bounds)) << "node " << index;
    check(nodes, order, b, child, depth + 1, reached);
  }
}

TEST(BvhBuild, EveryEntryInOneLeafWithinItsAncestorsBounds) {
  std::mt19937 random(3);
  for (const int count : {1, 2, 7, 1000}) {
    const Boxes b = randomBoxes(random, count);
    for (const BvhCosts costs : {BvhCosts{1, 1}, BvhCosts{1, 2}}) {
      std::vector<int> order;
      const std::vector<BvhNode> nodes = buildBvh(b.boxes, b.centres, costs, order);
      ASSERT_EQ(static_cast<int>(order.size()), count);
      std::vector<int> reached(count, 0);
      check(nodes, order, b, 0, 0, reached);
      EXPECT_EQ(std::count(reached.begin(), reached.end(), 1), count) << count << " boxes";
    }
  }
}

TEST(BvhBuild, NothingToBuildGivesNoNodes) {
  std::vector<int> order{4};
  EXPECT_TRUE(buildBvh({}, {}, BvhCosts{}, order).empty());
  EXPECT_TRUE(order.empty());
}

}  // namespace
