#pragma once

// What a picture shows where nothing was drawn: today's black by default.
struct Background {
  bool transparent = false;  // PNGs with an alpha channel, no background and no floor
  float colour[3] = {0, 0, 0};  // red, green, blue, 0 to 1; unused when transparent
};
