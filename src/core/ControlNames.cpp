#include "core/ControlNames.h"

#include <cctype>

#include "core/Controls.h"

namespace {

const char* const kShortNames[CONTROL_COUNT] = {
    "x",
    "y",
    "z",
    "segments",
    "legs-forward",
    "leg-lift",
    "tail-up",
    "tail-side",
    "wave",
    "walk",
    "speed",
    "light1-x",
    "light1-y",
    "light1-z",
    "light2-x",
    "light2-y",
    "light2-z",
    "light1-red",
    "light1-green",
    "light1-blue",
    "light2-red",
    "light2-green",
    "light2-blue",
    "ambient-red",
    "ambient-green",
    "ambient-blue",
    "specularity",
    "shininess",
};

bool sameIgnoringCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return i == a.size() && !b[i];
}

}  // namespace

const char* controlShortName(int index) { return kShortNames[index]; }

int findControl(const std::string& name) {
  ControlSpec table[CONTROL_COUNT];
  fillControlTable(table);
  for (int i = 0; i < CONTROL_COUNT; ++i) {
    if (sameIgnoringCase(name, table[i].label) || sameIgnoringCase(name, kShortNames[i])) return i;
  }
  return -1;
}
