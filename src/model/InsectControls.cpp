#include "model/InsectControls.h"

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

}  // namespace

void fillControlTable(ControlSpec (&table)[CONTROL_COUNT]) {
  // Positions and body, in model units and degrees.
  table[X_POSITION].Assign("X Position", -5, 5, 0.25f, 0);
  table[Y_POSITION].Assign("Y Position", 0, 5, 0.25f, 0);
  table[Z_POSITION].Assign("Z Position", 0, 50, 0.25f, 0);
  table[SEGMENTS].Assign("Number of Segments", 12, 48, 1, 24);
  table[LEGS_FORWARD].Assign("Legs Forward/Backward", -8, 8, 0.25f, 0);
  table[LEG_LIFT].Assign("Lift Legs (for walking)", 0, 1, 0.02f, 0.8f);
  table[TAIL_UP].Assign("Tail Up", 0, 24, 0.5f, 0);
  table[TAIL_SIDE].Assign("Tail Left/Right", -6, 6, 0.01f, 0);
  table[WAVE].Assign("Wave", -40, 40, 0.25f, 20);
  table[WALK].Assign("Walk", 0, 160, 1, 160);
  table[SPEED].Assign("Speed", 1, 10, 1, 8);
  // Lights: directions, then colours.
  table[LIGHT1_X].Assign("LIGHT1 X Position", -50, 50, 1, 10);
  table[LIGHT1_Y].Assign("LIGHT1 Y Position", -50, 50, 1, 10);
  table[LIGHT1_Z].Assign("LIGHT1 Z Position", -50, 50, 1, 10);
  table[LIGHT2_X].Assign("LIGHT2 X Position", -50, 50, 1, -10);
  table[LIGHT2_Y].Assign("LIGHT2 Y Position", -50, 50, 1, -10);
  table[LIGHT2_Z].Assign("LIGHT2 Z Position", -50, 50, 1, -10);
  table[LIGHT1_RED].Assign("LIGHT1 Red Color", 0, 2, 0.01f, 1);
  table[LIGHT1_GREEN].Assign("LIGHT1 Green Color", 0, 2, 0.01f, 1);
  table[LIGHT1_BLUE].Assign("LIGHT1 Blue Color", 0, 2, 0.01f, 1);
  table[LIGHT2_RED].Assign("LIGHT2 Red Color", 0, 2, 0.01f, 1);
  table[LIGHT2_GREEN].Assign("LIGHT2 Green Color", 0, 2, 0.01f, 1);
  table[LIGHT2_BLUE].Assign("LIGHT2 Blue Color", 0, 2, 0.01f, 1);
  table[AMBIENT_RED].Assign("Ambience Red Color", 0, 2, 0.01f, 1);
  table[AMBIENT_GREEN].Assign("Ambience Green Color", 0, 2, 0.01f, 1);
  table[AMBIENT_BLUE].Assign("Ambience Blue Color", 0, 2, 0.01f, 1);
  // Material.
  table[SPECULARITY].Assign("Amount of Specularity", 0, 1, 0.01f, 0.8f);
  table[SHININESS].Assign("Amount of Shininess", 0, 100, 0.25f, 25);
}

const ControlTable& insectControlTable() {
  static const ControlTable table = [] {
    ControlSpec sliders[CONTROL_COUNT];
    fillControlTable(sliders);
    ControlTable rows;
    for (int i = 0; i < CONTROL_COUNT; ++i) {
      rows.push_back({kShortNames[i], sliders[i].label, sliders[i].minimum, sliders[i].maximum,
                      sliders[i].step, sliders[i].value});
    }
    return rows;
  }();
  return table;
}
