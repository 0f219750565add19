#pragma once

#include <vector>

// The pixels of the frame just drawn into the current context's back buffer, as
// interleaved 8-bit RGB, bottom row first (OpenGL's order), width * height * 3 bytes.
std::vector<unsigned char> readFramePixels(int width, int height);
