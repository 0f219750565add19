#include "trace/BvhBuild.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBins = 16;
constexpr int kLeafSize = 4;  // a leaf never holds more, unless its centres coincide

// The bin of a centre coordinate among kBins equal slices of [low, low + extent]. Shapes
// placed near the limits of double give infinite extents and centres, where the quotient
// is NaN or infinite: those go to the end bins rather than through an undefined conversion.
int binOf(double coordinate, double low, double extent) {
  const double slice = kBins * ((coordinate - low) / extent);
  if (!(slice >= 0)) return 0;
  if (slice >= kBins - 1) return kBins - 1;
  return static_cast<int>(slice);
}

class Builder {
 public:
  Builder(const std::vector<Bounds>& boxes, const std::vector<Vec3>& centres,
          const BvhCosts& costs, std::vector<int>& order, std::vector<BvhNode>& nodes)
      : boxes_(boxes), centres_(centres), costs_(costs), order_(order), nodes_(nodes) {}

  int build(int begin, int end, int depth);

 private:
  const std::vector<Bounds>& boxes_;
  const std::vector<Vec3>& centres_;
  BvhCosts costs_;
  std::vector<int>& order_;
  std::vector<BvhNode>& nodes_;
};

int Builder::build(int begin, int end, int depth) {
  const int index = static_cast<int>(nodes_.size());
  nodes_.emplace_back();
  Bounds bounds, centreBounds;
  for (int i = begin; i < end; ++i) {
    bounds.add(boxes_[order_[i]]);
    centreBounds.add(centres_[order_[i]]);
  }
  nodes_[index].bounds = bounds;
  const int count = end - begin;
  const auto makeLeaf = [&] {
    nodes_[index].first = begin;
    nodes_[index].count = count;
    return index;
  };
  if (count <= 1 || depth >= kBvhMaxDepth - 1) return makeLeaf();

  // Sweep bins of centre positions on each axis and keep the cheapest split plane.
  double bestCost = INFINITY;
  int bestAxis = -1, bestBin = 0;
  for (int axis = 0; axis < 3; ++axis) {
    const double low = centreBounds.low[axis], extent = centreBounds.high[axis] - low;
    if (!(extent > 0)) continue;
    Bounds binBounds[kBins];
    int binCounts[kBins] = {};
    for (int i = begin; i < end; ++i) {
      const int bin = binOf(centres_[order_[i]][axis], low, extent);
      ++binCounts[bin];
      binBounds[bin].add(boxes_[order_[i]]);
    }
    double rightArea[kBins];
    int rightCount[kBins];
    Bounds accumulated;
    int accumulatedCount = 0;
    for (int bin = kBins - 1; bin > 0; --bin) {
      accumulated.add(binBounds[bin]);
      accumulatedCount += binCounts[bin];
      rightArea[bin] = accumulated.surfaceArea();
      rightCount[bin] = accumulatedCount;
    }
    accumulated = Bounds();
    accumulatedCount = 0;
    for (int bin = 0; bin < kBins - 1; ++bin) {
      accumulated.add(binBounds[bin]);
      accumulatedCount += binCounts[bin];
      if (accumulatedCount == 0 || rightCount[bin + 1] == 0) continue;
      const double cost =
          accumulated.surfaceArea() * accumulatedCount + rightArea[bin + 1] * rightCount[bin + 1];
      if (cost < bestCost) {
        bestCost = cost;
        bestAxis = axis;
        bestBin = bin;
      }
    }
  }
  if (bestAxis < 0) return makeLeaf();  // every centre in one point
  const double area = bounds.surfaceArea();
  const double splitCost = costs_.traversal + costs_.intersection * bestCost / area;
  if (count <= kLeafSize && splitCost >= costs_.intersection * count) return makeLeaf();

  const double low = centreBounds.low[bestAxis];
  const double extent = centreBounds.high[bestAxis] - low;
  int* middle = std::partition(order_.data() + begin, order_.data() + end, [&](int entry) {
    return binOf(centres_[entry][bestAxis], low, extent) <= bestBin;
  });
  const int split = static_cast<int>(middle - order_.data());
  build(begin, split, depth + 1);
  const int second = build(split, end, depth + 1);
  nodes_[index].first = second;
  nodes_[index].count = 0;
  nodes_[index].axis = bestAxis;
  return index;
}

}  // namespace

std::vector<BvhNode> buildBvh(const std::vector<Bounds>& boxes, const std::vector<Vec3>& centres,
                              const BvhCosts& costs, std::vector<int>& order) {
  const int n = static_cast<int>(boxes.size());
  order.resize(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  std::vector<BvhNode> nodes;
  if (n == 0) return nodes;
  nodes.reserve(2 * std::size_t(n));
  Builder(boxes, centres, costs, order, nodes).build(0, n, 0);
  return nodes;
}
