// Makes the modeler's two texture files: 128 x 128 texels of raw RGB, no header.
//   sample.raw  insect skin: rounded scales with dark seams and a soft sheen
//   ground.raw  chitin: irregular plates with fine grain
// Both stay light, because the texture modulates the lit material colour.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 128;

// Small deterministic hash noise, so the files are the same on every machine.
float hashNoise(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

unsigned char toByte(float v) {
  if (v < 0) v = 0;
  if (v > 1) v = 1;
  return static_cast<unsigned char>(std::lround(v * 255.0f));
}

// Distance to the nearest and second nearest cell centre of a tiling Worley grid.
void worley(float x, float y, int cells, int seed, float& nearest, float& second) {
  const float cellSize = static_cast<float>(kSize) / cells;
  const int cx = static_cast<int>(x / cellSize), cy = static_cast<int>(y / cellSize);
  nearest = second = 1e9f;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int gx = cx + dx, gy = cy + dy;
      const int wx = (gx + cells) % cells, wy = (gy + cells) % cells;  // tiles seamlessly
      const float px = (gx + 0.2f + 0.6f * hashNoise(wx, wy, seed)) * cellSize;
      const float py = (gy + 0.2f + 0.6f * hashNoise(wx, wy, seed + 1)) * cellSize;
      const float d = std::hypot(px - x, py - y) / cellSize;
      if (d < nearest) {
        second = nearest;
        nearest = d;
      } else if (d < second) {
        second = d;
      }
    }
  }
}

std::vector<unsigned char> insectSkin() {
  std::vector<unsigned char> texels;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      float nearest, second;
      worley(x + 0.5f, y + 0.5f, 8, 11, nearest, second);
      const float seam = std::min(1.0f, (second - nearest) * 4.0f);  // 0 on a seam
      const float dome = 1.0f - 0.35f * nearest;                      // scales bulge
      const float grain = 0.06f * hashNoise(x, y, 3);
      const float v = (0.55f + 0.45f * seam) * dome + grain;
      texels.push_back(toByte(v));
      texels.push_back(toByte(v * 0.93f + 0.05f));
      texels.push_back(toByte(v * 0.82f + 0.08f));
    }
  }
  return texels;
}

std::vector<unsigned char> chitin() {
  std::vector<unsigned char> texels;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      float nearest, second;
      worley(x + 0.5f, y + 0.5f, 5, 29, nearest, second);
      const float seam = std::min(1.0f, (second - nearest) * 6.0f);
      const float bands = 0.04f * std::sin((x + 2.0f * y) * 0.35f);
      const float grain = 0.08f * hashNoise(x, y, 7);
      const float v = 0.72f + 0.2f * seam + bands + grain - 0.1f * nearest;
      texels.push_back(toByte(v * 0.97f));
      texels.push_back(toByte(v * 0.95f));
      texels.push_back(toByte(v * 0.9f + 0.06f));
    }
  }
  return texels;
}

bool writeFile(const std::string& path, const std::vector<unsigned char>& texels) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(texels.data(), 1, texels.size(), file) == texels.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : ".";
  if (!writeFile(dir + "/sample.raw", insectSkin()) || !writeFile(dir + "/ground.raw", chitin())) {
    std::fprintf(stderr, "make-textures: cannot write the texture files into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
