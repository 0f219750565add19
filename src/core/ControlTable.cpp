#include "core/ControlTable.h"

#include <cctype>

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

int findControl(const ControlTable& table, const std::string& name) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].name == name) return static_cast<int>(i);
  }
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (sameIgnoringCase(name, table[i].label) || sameIgnoringCase(name, table[i].name)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}
