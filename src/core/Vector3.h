#pragma once

#include <cmath>

// A point or direction in single precision. World coordinates: right-handed, +Y up.
struct Vector3 {
  float x = 0, y = 0, z = 0;

  Vector3() = default;
  Vector3(float x, float y, float z) : x(x), y(y), z(z) {}

  Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }

  float length() const { return std::sqrt(x * x + y * y + z * z); }
  // A zero vector has no direction: the result is then not finite.
  Vector3 normalized() const {
    const float l = length();
    return {x / l, y / l, z / l};
  }
};

inline Vector3 cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
