#include "core/ControlSpec.h"

#include <cstring>

ControlSpec::ControlSpec() : label{}, minimum(0), maximum(1), step(0.1f), value(0) {}

ControlSpec::ControlSpec(const char* label, float minimum, float maximum, float step, float value) {
  Assign(label, minimum, maximum, step, value);
}

ControlSpec::ControlSpec(const ControlSpec& other) {
  Assign(other.label, other.minimum, other.maximum, other.step, other.value);
}

ControlSpec& ControlSpec::operator=(const ControlSpec& other) {
  if (this != &other) Assign(other.label, other.minimum, other.maximum, other.step, other.value);
  return *this;
}

void ControlSpec::Assign(const char* newLabel, float newMinimum, float newMaximum, float newStep,
                         float newValue) {
  const char* text = newLabel ? newLabel : "";
  std::size_t length = 0;
  while (length < sizeof label - 1 && text[length] != '\0') ++length;
  std::memmove(label, text, length);  // text may be this very label
  label[length] = '\0';
  minimum = newMinimum;
  maximum = newMaximum;
  step = newStep;
  value = newValue;
}
