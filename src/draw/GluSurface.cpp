#include "draw/GluSurface.h"

#include <GL/gl.h>
#include <GL/glu.h>

using GeometryCache::Surface;

void drawGluSurface(Surface surface, double a, double b, double c, int n) {
  GLUquadric* quadric = gluNewQuadric();
  if (!quadric) return;  // out of memory: the surface is left out
  gluQuadricDrawStyle(quadric, GLU_FILL);
  gluQuadricTexture(quadric, GL_TRUE);
  switch (surface) {
    case Surface::Sphere:
      gluSphere(quadric, a, n, n);
      break;
    case Surface::CylinderSide:
      gluCylinder(quadric, a, b, c, n, n);
      break;
    case Surface::DiskInside:
      gluQuadricOrientation(quadric, GLU_INSIDE);
      gluDisk(quadric, 0, a, n, n);
      break;
    case Surface::DiskOutside:
      gluQuadricOrientation(quadric, GLU_OUTSIDE);
      gluDisk(quadric, 0, a, n, n);
      break;
  }
  gluDeleteQuadric(quadric);
}
