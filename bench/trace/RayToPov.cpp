// ray-to-pov: writes a modeler scene file as the same scene in POV-Ray's language, so that
// the benchmark can time POV-Ray on exactly what orvane-trace renders: the same camera,
// the lights shining from the same directions with hard shadows, the same shapes and
// placements and the same colours; no anti-aliasing, no reflection, no extras.
// Usage: ray-to-pov SCENE.ray OUT.pov WIDTH HEIGHT [--light X Y Z]... [--area DEGREES RAYS]
// --light replaces the file's lights with white parallel lights from those directions (the
// lights the modeler enables, for comparing with orvane-render --engine trace); --area makes
// each light a disc of that angular size sampled with RAYS (a square) rays, like its
// --soft-shadows DEGREES --shadow-rays RAYS.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/SceneReader.h"

namespace {

std::string vec(const SceneVector& v) {
  char text[128];
  std::snprintf(text, sizeof text, "<%.9g, %.9g, %.9g>", v[0], v[1], v[2]);
  return text;
}

// POV-Ray moves row vectors: its matrix lists the columns of ours, the translation last.
std::string matrix(const SceneShape& s) {
  const auto& m = s.placement;
  char text[512];
  std::snprintf(text, sizeof text,
                "matrix <%.9g, %.9g, %.9g, %.9g, %.9g, %.9g, %.9g, %.9g, %.9g, %.9g, %.9g, %.9g>",
                m[0], m[4], m[8], m[1], m[5], m[9], m[2], m[6], m[10], m[3], m[7], m[11]);
  return text;
}

// POV-Ray multiplies ambient by the pigment: divide it out so that the ambient colour
// is the material's own, as orvane-trace shows it. Blinn-Phong with exponent
// shininess x 128 is POV-Ray's specular with roughness 1 / exponent.
std::string texture(const SceneMaterial& m) {
  SceneVector ambient{};
  for (int i = 0; i < 3; ++i) ambient[i] = m.diffuse[i] > 0 ? m.ambient[i] / m.diffuse[i] : 0;
  char text[512];
  std::snprintf(text, sizeof text,
                "texture { pigment { rgb %s } finish { ambient rgb %s diffuse 1 specular %.9g "
                "roughness %.9g } }",
                vec(m.diffuse).c_str(), vec(ambient).c_str(), m.specular[0],
                1 / std::max(1e-6, m.shininess * 128));
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr,
                 "usage: ray-to-pov SCENE.ray OUT.pov WIDTH HEIGHT [--light X Y Z]... "
                 "[--area DEGREES RAYS]\n");
    return 1;
  }
  std::vector<SceneLight> lights;
  double areaDegrees = 0;
  int areaSide = 0;
  for (int i = 5; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--light" && i + 3 < argc) {
      SceneLight light;
      light.position = {std::atof(argv[i + 1]), std::atof(argv[i + 2]), std::atof(argv[i + 3])};
      light.colour = {1, 1, 1};
      lights.push_back(light);
      i += 3;
    } else if (option == "--area" && i + 2 < argc) {
      areaDegrees = std::atof(argv[i + 1]);
      areaSide = static_cast<int>(std::lround(std::sqrt(std::atof(argv[i + 2]))));
      i += 2;
    } else {
      std::fprintf(stderr, "ray-to-pov: unknown argument %s\n", argv[i]);
      return 1;
    }
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const SceneReadResult read = readScene(text.str(), argv[1]);
  if (!in || !read.ok) {
    std::fprintf(stderr, "%s\n", read.ok ? "cannot read the scene file" : read.error.c_str());
    return 2;
  }
  Scene scene = read.scene;
  if (!lights.empty()) scene.lights = lights;
  const double aspect = std::atof(argv[3]) / std::atof(argv[4]);
  // POV-Ray's angle is the horizontal field of view; the file's is vertical.
  const double horizontal =
      2 * std::atan(std::tan(scene.camera.fieldOfView * M_PI / 360) * aspect) * 180 / M_PI;

  std::ofstream out(argv[2]);
  out << "global_settings { assumed_gamma 1.0 ambient_light rgb <1, 1, 1> max_trace_level 1 }\n"
      << "background { rgb <0, 0, 0> }\n"
      // A right vector along -x makes POV-Ray's camera right-handed, like the modeler's world.
      << "camera { perspective location " << vec(scene.camera.position) << " sky <0, 1, 0> up y"
      << " right -x * " << aspect << " angle " << horizontal << " look_at "
      << vec(scene.camera.lookAt) << " }\n";
  for (const SceneLight& light : scene.lights) {
    // A parallel light from the position's direction, as orvane-trace lights by default;
    // placed far out so that every shape lies between it and its target.
    const SceneVector far{light.position[0] * 1000, light.position[1] * 1000,
                          light.position[2] * 1000};
    out << "light_source { " << vec(far) << " color rgb " << vec(light.colour);
    if (areaSide > 0) {
      // A disc across the light's direction, as wide as the angle seen from the origin.
      const double distance = std::sqrt(far[0] * far[0] + far[1] * far[1] + far[2] * far[2]);
      const double side = 2 * distance * std::tan(areaDegrees * M_PI / 360);
      out << " area_light <" << side << ", 0, 0>, <0, " << side << ", 0>, " << areaSide << ", "
          << areaSide << " adaptive 0 jitter circular orient";
    }
    out << " parallel point_at <0, 0, 0> }\n";
  }
  for (const SceneShape& shape : scene.shapes) {
    switch (shape.kind) {
      case SurfaceShape::Sphere:
        out << "sphere { <0, 0, 0>, 1 ";
        break;
      case SurfaceShape::Box:
        out << "box { <-0.5, -0.5, -0.5>, <0.5, 0.5, 0.5> ";
        break;
      case SurfaceShape::Cylinder:
        out << "cone { <0, 0, 0>, " << shape.bottomRadius << ", <0, 0, " << shape.height << ">, "
            << shape.topRadius << " ";
        break;
    }
    out << texture(shape.material) << " " << matrix(shape) << " }\n";
  }
  return out ? 0 : 3;
}
