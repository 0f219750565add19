/*
 * Builds translation and X and Y rotation matrices and applies one to a point; with no matrix
 * product, a chain is applied one matrix at a time, innermost first.
 */
#include "core/Matrix4.h"

#include <cmath>

Matrix4 Matrix4::translation(const Vector3& v) {
  return {{1, 0, 0, v.x,  //
           0, 1, 0, v.y,  //
           0, 0, 1, v.z,  //
           0, 0, 0, 1}};
}

Matrix4 Matrix4::rotationX(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {{1, 0, 0, 0,   //
           0, c, -s, 0,  //
           0, s, c, 0,   //
           0, 0, 0, 1}};
}

Matrix4 Matrix4::rotationY(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {{c, 0, s, 0,   //
           0, 1, 0, 0,   //
           -s, 0, c, 0,  //
           0, 0, 0, 1}};
}

// The translation in m[3], m[7] and m[11] is always added, so a direction would be shifted too.
Vector3 Matrix4::operator*(const Vector3& p) const {
  return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3],
          m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
          m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
}
