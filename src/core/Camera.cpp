#include "core/Camera.h"

#include <cmath>

#include "core/DrawLimits.h"
#include "core/Matrix4.h"

namespace {
constexpr float kTwoPi = 6.2831855f;             // 2π in single precision
constexpr float kHalfPi = 1.5707964f;
constexpr float kThreeHalvesPi = 4.712389f;
constexpr float kRadiansPerPixel = 1.0f / 90.0f;  // rotate drags
constexpr float kDollyPerPixel = 0.08f;           // world units
constexpr float kPanPerPixel = 0.03f;             // world units, whatever the distance
}  // namespace

Camera::Camera() {
  setPose(CameraPose());
  updateEyeAndUp();
}

CameraPose Camera::pose() const {
  CameraPose p;
  p.elevation = elevation;
  p.azimuth = azimuth;
  p.dolly = dolly;
  p.twist = twist;
  p.lookAt = lookAt;
  return p;
}

void Camera::setPose(const CameraPose& p) {
  elevation = p.elevation;
  azimuth = p.azimuth;
  dolly = p.dolly;
  twist = p.twist;
  lookAt = p.lookAt;
  wrapElevation();
  dirty = true;
}

// Adds 2π once to a negative elevation; there is no upper wrap.
void Camera::wrapElevation() {
  if (elevation < 0) elevation += kTwoPi;
}

void Camera::beginDrag(CameraAction newAction, int x, int y) {
  action = newAction;
  lastMouseX = static_cast<float>(x);
  lastMouseY = static_cast<float>(y);
}

void Camera::dragTo(int x, int y) {
  const float dx = static_cast<float>(x) - lastMouseX;
  const float dy = static_cast<float>(y) - lastMouseY;
  lastMouseX = static_cast<float>(x);
  lastMouseY = static_cast<float>(y);

  switch (action) {
    case CameraAction::None:
      return;
    case CameraAction::Rotate:
      azimuth -= dx * kRadiansPerPixel;
      elevation += dy * kRadiansPerPixel;
      wrapElevation();
      dirty = true;
      return;
    case CameraAction::Dolly:
      dolly -= kDollyPerPixel * dragScale * dy;
      dirty = true;
      return;
    case CameraAction::Pan: {
      updateEyeAndUp();
      Vector3 v = eye - lookAt;
      if (v.length() == 0) v = orbitAxis() * -1.0f;  // eye on the look-at point
      const Vector3 right = cross(up, v).normalized();
      const Vector3 screenUp = cross(v, right).normalized();
      const float panPerPixel = kPanPerPixel * dragScale;
      lookAt = (lookAt + right * (-panPerPixel * dx)) + screenUp * (panPerPixel * dy);
      dirty = true;
      return;
    }
  }
}

void Camera::endDrag(int x, int y) {
  dragTo(x, y);
  action = CameraAction::None;
}

Vector3 Camera::orbitAxis() const {
  return Matrix4::rotationY(azimuth) * (Matrix4::rotationX(elevation) * Vector3(0, 0, 1));
}

void Camera::updateEyeAndUp() {
  // A pose from a file may put the eye beyond single precision; the view uses values
  // within reach (the same for every usual pose) and the pose keeps what was read.
  const auto reach = [](float value) {
    return static_cast<float>(drawableCoordinate(static_cast<double>(value)));
  };
  Vector3 p = Matrix4::translation(Vector3(0, 0, reach(dolly))) * Vector3();
  p = Matrix4::rotationX(elevation) * p;
  p = Matrix4::rotationY(azimuth) * p;
  eye = Matrix4::translation(Vector3(reach(lookAt.x), reach(lookAt.y), reach(lookAt.z))) * p;

  // The eye passing over a pole of its orbit turns the picture upside down.
  const float e = static_cast<float>(std::fmod(static_cast<double>(elevation),
                                               static_cast<double>(kTwoPi)));
  up = (e > kHalfPi && e < kThreeHalvesPi) ? Vector3(0, -1, 0) : Vector3(0, 1, 0);
  dirty = false;
}

void Camera::viewingRotation(double out[16]) const {
  double f[3] = {static_cast<double>(lookAt.x) - eye.x, static_cast<double>(lookAt.y) - eye.y,
                 static_cast<double>(lookAt.z) - eye.z};
  double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  if (fl == 0) {
    // Dolly 0 puts the eye on the look-at point: keep looking along the orbit axis.
    const Vector3 axis = orbitAxis();
    f[0] = axis.x, f[1] = axis.y, f[2] = axis.z;
    fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  }
  for (double& c : f) c /= fl;

  const double ul = std::sqrt(double(up.x) * up.x + double(up.y) * up.y + double(up.z) * up.z);
  const double u[3] = {up.x / ul, up.y / ul, up.z / ul};
  double s[3] = {f[1] * u[2] - f[2] * u[1], f[2] * u[0] - f[0] * u[2], f[0] * u[1] - f[1] * u[0]};
  const double sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  for (double& c : s) c /= sl;
  const double u2[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2],
                        s[0] * f[1] - s[1] * f[0]};

  // Rows (s, 0), (u', 0), (-f, 0), (0, 0, 0, 1), in column-major order.
  const double rows[3][3] = {{s[0], s[1], s[2]}, {u2[0], u2[1], u2[2]}, {-f[0], -f[1], -f[2]}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) out[c * 4 + r] = rows[r][c];
    out[12 + r] = 0;
    out[r * 4 + 3] = 0;
  }
  out[15] = 1;
}
