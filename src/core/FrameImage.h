#pragma once

#include <string>

// Writes a frame read back from OpenGL (interleaved RGB, bottom row first) upright as an
// 8-bit RGB PNG when extension is ".png" or a baseline JPEG at quality (1 to 100) when it
// is ".jpg"; any other extension writes nothing. The file is written beside its target and
// renamed, so a failure never leaves part of an image. Returns false, with the reason in
// error, when the file could not be written.
bool SaveFrameImage(const char* fileName, const unsigned char* pixels, int width, int height,
                    const char* extension, int quality, std::string* error = nullptr);
