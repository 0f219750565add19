#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/ControlSpec.h"
#include "model/InsectControls.h"

namespace {

struct ExpectedRow {
  int index;
  const char* label;
  float minimum, maximum, step, value;
};

// The insect's controls in index order; numbers are the single-precision values.
const ExpectedRow kExpectedRows[] = {
    {X_POSITION, "X Position", -5, 5, 0.25f, 0},
    {Y_POSITION, "Y Position", 0, 5, 0.25f, 0},
    {Z_POSITION, "Z Position", 0, 50, 0.25f, 0},
    {SEGMENTS, "Number of Segments", 12, 48, 1, 24},
    {LEGS_FORWARD, "Legs Forward/Backward", -8, 8, 0.25f, 0},
    {LEG_LIFT, "Lift Legs (for walking)", 0, 1, 0.02f, 0.8f},
    {TAIL_UP, "Tail Up", 0, 24, 0.5f, 0},
    {TAIL_SIDE, "Tail Left/Right", -6, 6, 0.01f, 0},
    {WAVE, "Wave", -40, 40, 0.25f, 20},
    {WALK, "Walk", 0, 160, 1, 160},
    {SPEED, "Speed", 1, 10, 1, 8},
    {LIGHT1_X, "LIGHT1 X Position", -50, 50, 1, 10},
    {LIGHT1_Y, "LIGHT1 Y Position", -50, 50, 1, 10},
    {LIGHT1_Z, "LIGHT1 Z Position", -50, 50, 1, 10},
    {LIGHT2_X, "LIGHT2 X Position", -50, 50, 1, -10},
    {LIGHT2_Y, "LIGHT2 Y Position", -50, 50, 1, -10},
    {LIGHT2_Z, "LIGHT2 Z Position", -50, 50, 1, -10},
    {LIGHT1_RED, "LIGHT1 Red Color", 0, 2, 0.01f, 1},
    {LIGHT1_GREEN, "LIGHT1 Green Color", 0, 2, 0.01f, 1},
    {LIGHT1_BLUE, "LIGHT1 Blue Color", 0, 2, 0.01f, 1},
    {LIGHT2_RED, "LIGHT2 Red Color", 0, 2, 0.01f, 1},
    {LIGHT2_GREEN, "LIGHT2 Green Color", 0, 2, 0.01f, 1},
    {LIGHT2_BLUE, "LIGHT2 Blue Color", 0, 2, 0.01f, 1},
    {AMBIENT_RED, "Ambience Red Color", 0, 2, 0.01f, 1},
    {AMBIENT_GREEN, "Ambience Green Color", 0, 2, 0.01f, 1},
    {AMBIENT_BLUE, "Ambience Blue Color", 0, 2, 0.01f, 1},
    {SPECULARITY, "Amount of Specularity", 0, 1, 0.01f, 0.8f},
    {SHININESS, "Amount of Shininess", 0, 100, 0.25f, 25},
};

TEST(ControlTable, HasTwentyEightRowsInIndexOrder) {
  ASSERT_EQ(CONTROL_COUNT, 28);
  ASSERT_EQ(sizeof kExpectedRows / sizeof kExpectedRows[0], static_cast<size_t>(CONTROL_COUNT));
  for (int i = 0; i < CONTROL_COUNT; ++i) EXPECT_EQ(kExpectedRows[i].index, i);
  EXPECT_EQ(X_POSITION, 0);
  EXPECT_EQ(SHININESS, 27);
}

TEST(ControlTable, EveryRowHasItsLabelBoundsStepAndInitialValue) {
  ControlSpec table[CONTROL_COUNT];
  fillControlTable(table);
  for (const ExpectedRow& row : kExpectedRows) {
    SCOPED_TRACE(row.label);
    const ControlSpec& control = table[row.index];
    EXPECT_STREQ(control.label, row.label);
    // Exact float comparison: the table must hold these very single-precision values.
    EXPECT_EQ(control.minimum, row.minimum);
    EXPECT_EQ(control.maximum, row.maximum);
    EXPECT_EQ(control.step, row.step);
    EXPECT_EQ(control.value, row.value);
  }
}

TEST(ControlTable, LegLiftIsTheSinglePrecisionPointEight) {
  ControlSpec table[CONTROL_COUNT];
  fillControlTable(table);
  const double widened = table[LEG_LIFT].value;
  EXPECT_NE(widened, 0.8);
  EXPECT_NEAR(widened, 0.800000011920929, 1e-15);
}

TEST(ControlSpec, DefaultIsUnitRangeWithTenthStepAndEmptyLabel) {
  const ControlSpec control;
  EXPECT_STREQ(control.label, "");
  EXPECT_EQ(control.minimum, 0.0f);
  EXPECT_EQ(control.maximum, 1.0f);
  EXPECT_EQ(control.step, 0.1f);
  EXPECT_EQ(control.value, 0.0f);
}

TEST(ControlSpec, ConstructorStoresAllFields) {
  const ControlSpec control("Wave", -40, 40, 0.25f, 20);
  EXPECT_STREQ(control.label, "Wave");
  EXPECT_EQ(control.minimum, -40.0f);
  EXPECT_EQ(control.maximum, 40.0f);
  EXPECT_EQ(control.step, 0.25f);
  EXPECT_EQ(control.value, 20.0f);
}

TEST(ControlSpec, LabelsAreCutTo127Characters) {
  struct Case {
    size_t length;
    size_t kept;
  };
  for (const Case c : {Case{0, 0}, Case{126, 126}, Case{127, 127}, Case{128, 127},
                       Case{300, 127}}) {
    SCOPED_TRACE(c.length);
    std::string label;
    for (size_t i = 0; i < c.length; ++i) label += static_cast<char>('a' + i % 26);
    const ControlSpec control(label.c_str(), 0, 1, 1, 0);
    EXPECT_EQ(std::strlen(control.label), c.kept);
    EXPECT_EQ(std::string(control.label), label.substr(0, c.kept));
  }
}

TEST(ControlSpec, SelfAssignmentKeepsEverything) {
  ControlSpec control("Tail Up", 0, 24, 0.5f, 3);
  ControlSpec& alias = control;
  control = alias;
  EXPECT_STREQ(control.label, "Tail Up");
  EXPECT_EQ(control.minimum, 0.0f);
  EXPECT_EQ(control.maximum, 24.0f);
  EXPECT_EQ(control.step, 0.5f);
  EXPECT_EQ(control.value, 3.0f);
}

TEST(ControlSpec, AssigningFromItsOwnLabelKeepsTheText) {
  ControlSpec control("Speed", 1, 10, 1, 8);
  control.Assign(control.label + 1, 2, 3, 0.5f, 2.5f);
  EXPECT_STREQ(control.label, "peed");
  EXPECT_EQ(control.maximum, 3.0f);
}

TEST(ControlSpec, CopiesAreIndependent) {
  const ControlSpec original("Walk", 0, 160, 1, 160);
  ControlSpec copy(original);
  ControlSpec assigned;
  assigned = original;
  copy.label[0] = 'X';
  copy.value = 1;
  EXPECT_STREQ(original.label, "Walk");
  EXPECT_EQ(original.value, 160.0f);
  EXPECT_STREQ(assigned.label, "Walk");
  EXPECT_EQ(assigned.minimum, 0.0f);
  EXPECT_EQ(assigned.maximum, 160.0f);
  EXPECT_EQ(assigned.step, 1.0f);
  EXPECT_EQ(assigned.value, 160.0f);
}

}  // namespace
