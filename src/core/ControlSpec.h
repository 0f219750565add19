#pragma once

// One control of the model: the text shown in the browser and above its slider, the
// slider's bounds and step, and its initial value.
struct ControlSpec {
  char label[128];  // at most 127 characters of text, zero-terminated
  float minimum;
  float maximum;
  float step;
  float value;

  ControlSpec();
  ControlSpec(const char* label, float minimum, float maximum, float step, float value);
  ControlSpec(const ControlSpec& other);
  ControlSpec& operator=(const ControlSpec& other);

  // Copies at most 127 characters of label; longer labels are cut.
  void Assign(const char* label, float minimum, float maximum, float step, float value);
};
