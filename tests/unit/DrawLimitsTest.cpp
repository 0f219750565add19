#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/DrawLimits.h"

namespace {

TEST(DrawLimits, SegmentCountsInRangeDrawAsReadOthersAreBounded) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    int count;
    bool limited;
  };
  const Case cases[] = {
      {24, 24, false},      {48.9, 48, false},     {12, 12, false},  {0, 0, false},
      {-0.5, 0, false},     {100.99, 100, false},  {101, 100, true}, {100000, 100, true},
      {3.4e38, 100, true},  {infinity, 100, true}, {-1, 0, true},    {-3.4e38, 0, true},
      {-infinity, 0, true}, {nan, 0, true},
  };
  for (const Case& c : cases) {
    const SegmentCount count = segmentCountFor(c.value);
    EXPECT_EQ(count.count, c.count) << c.value;
    EXPECT_EQ(count.limited, c.limited) << c.value;
  }
}

TEST(DrawLimits, ShininessStaysWithinOpenGLsRange) {
  EXPECT_EQ(openGlShininess(25), 25.0f);
  EXPECT_EQ(openGlShininess(128), 128.0f);
  EXPECT_EQ(openGlShininess(500), 128.0f);
  EXPECT_EQ(openGlShininess(-3), 0.0f);
  EXPECT_EQ(openGlShininess(std::numeric_limits<double>::quiet_NaN()), 0.0f);
}

TEST(DrawLimits, CoordinatesAndAnglesStayWithinSinglePrecision) {
  EXPECT_EQ(drawableCoordinate(-250), -250);
  EXPECT_EQ(drawableCoordinate(1e30), 1e30);
  EXPECT_EQ(drawableCoordinate(3.4e38), 1e30);
  EXPECT_EQ(drawableCoordinate(-1.6e39), -1e30);
  EXPECT_EQ(drawableAngle(95.5), 95.5);
  EXPECT_EQ(drawableAngle(-359), -359);
  EXPECT_EQ(drawableAngle(725), 5);
  EXPECT_EQ(drawableAngle(-1e77), std::fmod(-1e77, 360.0));
  EXPECT_TRUE(std::isfinite(static_cast<float>(drawableAngle(1.16e77))));
}

TEST(DrawLimits, WarningNamesControlValueAndWhatIsUsed) {
  EXPECT_EQ(limitedValueWarning("Number of Segments", 100000, 100),
            "Warning: \"Number of Segments\" is 100000; drawing with 100 instead.");
}

}  // namespace
