/*
 * Scores each candidate against the typed name by edit distance, both in lower case, and keeps the
 * lowest score. A cut by the typed name's length then drops weak guesses, and an empty string
 * carries "no suggestion" through to the phrase.
 */
#include "core/NearestName.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::size_t kMostEdits = 2;

std::string lower(std::string text) {
  // The cast matters: std::tolower is undefined for a negative char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Edits from a to b: insertions, deletions, changes and swaps of two neighbouring letters
// (the optimal string alignment distance).
std::size_t editDistance(const std::string& a, const std::string& b) {
  const std::size_t rows = a.size() + 1, columns = b.size() + 1;
  std::vector<std::size_t> d(rows * columns);
  const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return d[i * columns + j]; };
  for (std::size_t i = 0; i < rows; ++i) at(i, 0) = i;
  for (std::size_t j = 0; j < columns; ++j) at(0, j) = j;
  for (std::size_t i = 1; i < rows; ++i) {
    for (std::size_t j = 1; j < columns; ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + change});
      // A swap costs 1 where two changes would cost 2: "ab" to "ba" takes at(0, 0) + 1.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
      }
    }
  }
  return at(rows - 1, columns - 1);
}

}  // namespace

std::string nearestName(const std::string& typed, const std::vector<std::string>& candidates) {
  const std::string wanted = lower(typed);
  std::string best;
  // One past the limit, so three edits never qualify; on a tie the earlier candidate stays.
  std::size_t bestEdits = kMostEdits + 1;
  for (const std::string& candidate : candidates) {
    const std::size_t edits = editDistance(wanted, lower(candidate));
    if (edits < bestEdits) {
      best = candidate;
      bestEdits = edits;
    }
  }
  // A short name is a few edits from almost anything: no guess then.
  if (best == typed || 2 * bestEdits >= wanted.size()) return "";
  // Two edits need a typed name of at least five letters, since 2 * 2 < 5; a name differing only
  // in case has 0 edits and is still suggested.
  return best;
}

std::string didYouMean(const std::string& typed, const std::vector<std::string>& candidates) {
  const std::string nearest = nearestName(typed, candidates);
  return nearest.empty() ? "" : "; did you mean " + nearest + "?";
}
