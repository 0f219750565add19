#pragma once

#include "core/ControlSpec.h"
#include "core/ControlTable.h"

// Indices of the insect's controls: the order of the browser, the slider column and the
// control lines of position files. Every reader and writer of control values uses these.
enum ControlIndex {
  X_POSITION,
  Y_POSITION,
  Z_POSITION,
  SEGMENTS,
  LEGS_FORWARD,
  LEG_LIFT,
  TAIL_UP,
  TAIL_SIDE,
  WAVE,
  WALK,
  SPEED,
  LIGHT1_X,
  LIGHT1_Y,
  LIGHT1_Z,
  LIGHT2_X,
  LIGHT2_Y,
  LIGHT2_Z,
  LIGHT1_RED,
  LIGHT1_GREEN,
  LIGHT1_BLUE,
  LIGHT2_RED,
  LIGHT2_GREEN,
  LIGHT2_BLUE,
  AMBIENT_RED,
  AMBIENT_GREEN,
  AMBIENT_BLUE,
  SPECULARITY,
  SHININESS,
  CONTROL_COUNT
};

// The insect's animation channels: its controls, then the camera's seven numbers.
enum InsectCameraChannel {
  CAMERA_ELEVATION = CONTROL_COUNT,
  CAMERA_AZIMUTH,
  CAMERA_DOLLY,
  CAMERA_TWIST,
  CAMERA_LOOK_X,
  CAMERA_LOOK_Y,
  CAMERA_LOOK_Z,
  CHANNEL_COUNT
};

// Fills table[0 .. CONTROL_COUNT - 1] with the insect's controls, row i for index i.
void fillControlTable(ControlSpec (&table)[CONTROL_COUNT]);

// The same rows with their short names ("tail-up"), values widened from single precision
// as a slider holds them.
const ControlTable& insectControlTable();
