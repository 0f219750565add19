#include "trace/Renderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <thread>

#include "trace/TraceCamera.h"

namespace {

constexpr int kTileSize = 16;

// A well-mixed 64-bit hash (splitmix64's finaliser): the jitter of a sample depends only
// on the pixel and the sample, never on which thread traced it or when.
std::uint64_t mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

double unitFromBits(std::uint64_t bits) { return (bits >> 11) * (1.0 / 9007199254740992.0); }

unsigned char toByte(double value) {
  return static_cast<unsigned char>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
}

long long renderTile(const TraceCamera& camera, const RayShader& shader, const RenderSettings& s,
                     int tile, std::vector<unsigned char>& pixels) {
  long long rays = 0;
  const int tilesAcross = (s.width + kTileSize - 1) / kTileSize;
  const int x0 = (tile % tilesAcross) * kTileSize, y0 = (tile / tilesAcross) * kTileSize;
  const int n = s.samples;
  for (int y = y0; y < std::min(y0 + kTileSize, s.height); ++y) {
    for (int x = x0; x < std::min(x0 + kTileSize, s.width); ++x) {
      Vec3 sum;
      if (n == 1) {
        sum = shader.colour(camera.rayThrough(x + 0.5, y + 0.5), s.depth, rays);
      } else {
        // Stratified: one jittered sample in each cell of an n x n grid over the pixel.
        const std::uint64_t pixel = static_cast<std::uint64_t>(y) * s.width + x;
        for (int j = 0; j < n; ++j) {
          for (int i = 0; i < n; ++i) {
            const std::uint64_t bits = mix(pixel * 1024 + j * 32 + i + 1);
            const double jx = unitFromBits(bits), jy = unitFromBits(mix(bits));
            sum +=
                shader.colour(camera.rayThrough(x + (i + jx) / n, y + (j + jy) / n), s.depth, rays);
          }
        }
        sum = sum * (1.0 / (n * n));
      }
      unsigned char* out = &pixels[(static_cast<std::size_t>(y) * s.width + x) * 3];
      out[0] = toByte(sum.x);
      out[1] = toByte(sum.y);
      out[2] = toByte(sum.z);
    }
  }
  return rays;
}

}  // namespace

std::vector<unsigned char> renderScene(const TraceScene& scene, const RenderSettings& settings,
                                       const RenderProgress& progress, RenderStats* stats) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(settings.width) * settings.height * 3);
  const TraceCamera camera(scene.camera(), settings.width, settings.height);
  const RayShader shader(scene, settings.lights);
  const int tilesAcross = (settings.width + kTileSize - 1) / kTileSize;
  const int tilesDown = (settings.height + kTileSize - 1) / kTileSize;
  const int total = tilesAcross * tilesDown;

  std::atomic<int> nextTile{0};
  std::atomic<long long> rays{0};
  std::mutex progressLock;
  int done = 0;
  auto work = [&] {
    for (int tile = nextTile++; tile < total; tile = nextTile++) {
      rays += renderTile(camera, shader, settings, tile, pixels);
      if (progress) {
        std::lock_guard<std::mutex> lock(progressLock);
        progress(++done, total);
      }
    }
  };
  const int threads = std::max(1, std::min(settings.threads, total));
  std::vector<std::thread> helpers;
  for (int i = 1; i < threads; ++i) helpers.emplace_back(work);
  work();
  for (std::thread& helper : helpers) helper.join();
  if (stats) stats->rays = rays;
  return pixels;
}
