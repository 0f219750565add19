#include "core/NearestName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(NearestName, SuggestsTheNameOneOrTwoEditsAwayAndNothingFarther) {
  const std::vector<std::string> options = {"--size", "--set", "--samples", "--output",
                                            "--quality", "--quiet", "--walk"};
  const std::vector<std::string> controls = {"x-position", "tail-up", "tail-left", "wave", "walk"};
  const struct {
    const char* typed;
    const std::vector<std::string>* names;
    const char* nearest;  // "" for no suggestion
  } cases[] = {
      {"--sise", &options, "--size"},        // a letter changed
      {"--siz", &options, "--size"},         // a letter missing
      {"--outptu", &options, "--output"},    // two letters swapped
      {"--qualty", &options, "--quality"},   // a letter missing in a longer name
      {"--SIZE", &options, "--size"},        // letter case alone
      {"--colour", &options, ""},            // nothing like it
      {"tail_up", &controls, "tail-up"},
      {"Tail-Up", &controls, "tail-up"},
      {"tailup", &controls, "tail-up"},
      {"wav", &controls, "wave"},
      {"wa", &controls, ""},                 // two edits: as many as the letters typed
      {"horns", &controls, ""},
      {"tail-up", &controls, ""},            // known: nothing to suggest
      {"anything", nullptr, ""},
  };
  const std::vector<std::string> none;
  for (const auto& c : cases) {
    EXPECT_EQ(nearestName(c.typed, c.names ? *c.names : none), c.nearest) << c.typed;
  }
}

TEST(NearestName, DidYouMeanPhrasesTheSuggestionOrSaysNothing) {
  EXPECT_EQ(didYouMean("--sise", {"--size", "--set"}), "; did you mean --size?");
  EXPECT_EQ(didYouMean("--bogus", {"--size", "--set"}), "");
}
