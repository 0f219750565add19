#pragma once

#include <string>
#include <vector>

// Suggestions for a mistyped name: the known name closest to what was typed, counting the
// letters to insert, delete, change or swap, ignoring letter case ("--sise" is one change from
// "--size", "tail_up" one from "tail-up"). Works on any list of names: options, controls,
// channels, values of an option.

// The closest candidate, or "" when none is close enough to be what was meant: at most two
// edits, and fewer than half the typed name's length.
std::string nearestName(const std::string& typed, const std::vector<std::string>& candidates);

// "; did you mean NAME?" for the nearest candidate, or "" when there is none.
std::string didYouMean(const std::string& typed, const std::vector<std::string>& candidates);
