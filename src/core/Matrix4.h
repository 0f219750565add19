#pragma once

#include "core/Vector3.h"

// A 4 x 4 matrix in single precision.
// Conventions: stored row by row (element 4r + c is row r, column c); acts on column
// vectors, so a translation sits in the last column; angles are radians; rotations are
// right-handed. Used only for the camera's own arithmetic, never handed to OpenGL.
struct Matrix4 {
  float m[16];

  static Matrix4 translation(const Vector3& v);
  static Matrix4 rotationX(float angle);  // turns +Y toward +Z
  static Matrix4 rotationY(float angle);  // turns +Z toward +X

  // m · (p, 1) with the first three rows; no division by a fourth coordinate.
  Vector3 operator*(const Vector3& p) const;
};
