#pragma once

#include <cstdint>

// Deterministic random numbers for sampling: each draw depends only on the pixel, the
// sample and the dimension it is for (film, lens, each light), never on which thread
// traced it or when, so any number of threads gives the same picture.
namespace SampleHash {

// A well-mixed 64-bit hash (splitmix64's finaliser).
inline std::uint64_t mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// A number in [0, 1) from the top 53 bits.
inline double unit(std::uint64_t bits) { return (bits >> 11) * (1.0 / 9007199254740992.0); }

// Two numbers in [0, 1) for one (pixel, sample, dimension).
struct Pair {
  double u, v;
};
inline Pair draw2D(std::uint64_t pixel, std::uint64_t sample, std::uint64_t dimension) {
  const std::uint64_t bits = mix(mix(pixel * 0x9e3779b97f4a7c15ULL + sample) + dimension);
  return {unit(bits), unit(mix(bits))};
}

}  // namespace SampleHash
