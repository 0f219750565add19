#pragma once

#include <string>

// Writes a frame read back from OpenGL (interleaved RGB, bottom row first) upright as a
// PNG when extension is ".png" or a JPEG at quality (1 to 100) when it is ".jpg"; any
// other extension writes nothing. Returns false, with the image library's reason in
// error, when the file could not be written.
bool SaveFrameImage(const char* fileName, const unsigned char* pixels, int width, int height,
                    const char* extension, int quality, std::string* error = nullptr);
