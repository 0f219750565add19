#pragma once

// The two default texture files, built into orvane-render so that a renderer copied alone
// onto a machine draws the same pixels as an installed one. The source is made at build
// time from the texture generator's output (tools/embed_textures.cmake).

// Makes the built-in copies the last place readModelTexture looks.
void addBuiltInTextures();
