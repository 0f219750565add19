#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Reading the raw RGB texture files: width x height texels, three bytes each, rows one
// after another, no header.
enum class TextureRead { Complete, Short, Missing };

// Always fills texels with width * height * 3 bytes: what the file lacks becomes a neutral
// grey, so a missing or short file never hands undefined memory to OpenGL.
TextureRead readTextureFile(const std::string& path, int width, int height,
                            std::vector<unsigned char>& texels);

constexpr unsigned char kMissingTexel = 160;

// Where an installed copy of a texture file lives (the data folder of the installation),
// read when the working directory has none.
std::string installedTexturePath(const std::string& fileName);

// readTextureFile for a texture the model names: the working directory's copy wins, and a
// bare name that is missing there falls back to the installed copy.
TextureRead readModelTexture(const std::string& fileName, int width, int height,
                             std::vector<unsigned char>& texels);

// The message for a file that could not be read whole, or "" when it could.
std::string textureProblemMessage(const std::string& path, TextureRead result, int width,
                                  int height);
