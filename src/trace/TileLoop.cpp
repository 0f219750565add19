#include "trace/TileLoop.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kTileSize = 16;

}  // namespace

long long forEachTile(int width, int height, int threads, const TileWork& work,
                      const RenderProgress& progress) {
  const int tilesAcross = (width + kTileSize - 1) / kTileSize;
  const int tilesDown = (height + kTileSize - 1) / kTileSize;
  const int total = tilesAcross * tilesDown;

  std::atomic<int> nextTile{0};
  std::atomic<long long> rays{0};
  std::mutex progressLock;
  int done = 0;
  auto run = [&] {
    for (int tile = nextTile++; tile < total; tile = nextTile++) {
      const int x0 = (tile % tilesAcross) * kTileSize, y0 = (tile / tilesAcross) * kTileSize;
      rays += work(x0, y0, std::min(x0 + kTileSize, width), std::min(y0 + kTileSize, height));
      if (progress) {
        std::lock_guard<std::mutex> lock(progressLock);
        progress(++done, total);
      }
    }
  };
  const int count = std::max(1, std::min(threads, total));
  std::vector<std::thread> helpers;
  for (int i = 1; i < count; ++i) helpers.emplace_back(run);
  run();
  for (std::thread& helper : helpers) helper.join();
  return rays;
}
