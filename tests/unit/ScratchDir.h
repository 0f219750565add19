/*
 * Gives a test its own directory for as long as one object lives, with helpers to name, write,
 * read and list files in it. Check ok() before the rest: after a failed creation path_ is empty,
 * and file("a") would give "/a".
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A fresh directory under the test temp directory, removed with everything in it when the
// test ends.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = testing::TempDir() + "orvane-unit.XXXXXX";
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer. path_ is
    // set only on success.
    if (mkdtemp(&pattern[0])) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    // The error code overload reports a failed removal without throwing out of the destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the same directory a second time.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  bool ok() const { return !path_.empty(); }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  // Names of every entry, sorted.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  static void write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
};
