#pragma once

class Camera;

// The camera's one OpenGL operation, kept apart from its arithmetic (core/Camera): brings
// eye and up up to date, writes the camera block while a scene file is open, and multiplies
// the viewing transform onto the current OpenGL matrix.
void applyCameraView(Camera& camera);
