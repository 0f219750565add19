#include "app/Files.h"

#include <sys/stat.h>

#include <cstdio>

void removeIncompleteFile(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) std::remove(path.c_str());
}
