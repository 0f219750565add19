#pragma once

class Camera;

// The start of every draw pass, for any window size: viewport, a 30-degree perspective
// (depth from nearPlane to farPlane), the camera's viewing transform on the projection
// matrix (so the modelview holds world coordinates), an identity modelview, cleared buffers and two
// fixed directional lights. While a scene file is open it also writes the camera block and two
// point light blocks. setUpContext issues the one-time state a fresh or resized context needs.
void beginViewPass(Camera& camera, int width, int height, bool setUpContext, double nearPlane = 1,
                   double farPlane = 100);
