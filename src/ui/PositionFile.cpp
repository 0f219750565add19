/*
 * Turns a camera pose and control values into the text of a position file, reads it back, and
 * replaces a file's contents. The text is one line of seven camera numbers, then an index and a
 * value per control. Reading keeps the entries before the first one that does not fit. Replacing
 * writes a temporary file and renames it over the target only after every write step succeeded.
 */
#include "ui/PositionFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

std::string positionFileText(const CameraPose& pose, const std::vector<double>& controlValues) {
  char line[1024];
  std::snprintf(line, sizeof line, "%f %f %f %f %f %f %f\n", pose.elevation, pose.azimuth,
                pose.dolly, pose.twist, pose.lookAt.x, pose.lookAt.y, pose.lookAt.z);
  std::string text = line;
  for (std::size_t i = 0; i < controlValues.size(); ++i) {
    std::snprintf(line, sizeof line, "%d %f\n", static_cast<int>(i), controlValues[i]);
    text += line;
  }
  return text;
}

PositionFileContents readPositionFile(std::istream& in, int controlCount) {
  PositionFileContents contents;
  CameraPose& pose = contents.pose;
  if (!(in >> pose.elevation >> pose.azimuth >> pose.dolly >> pose.twist >> pose.lookAt.x >>
        pose.lookAt.y >> pose.lookAt.z)) {
    // A failed read may already have filled some of the fields, so the pose goes back to its
    // defaults.
    contents.pose = CameraPose();
    return contents;
  }
  contents.cameraRead = true;

  for (;;) {
    // A leading '-' would read as a huge unsigned number: a negative index never counts.
    in >> std::ws;
    if (in.peek() == '-') break;
    unsigned long index;
    float value;
    if (!(in >> index) || index >= static_cast<unsigned long>(controlCount) || !(in >> value)) {
      break;
    }
    contents.controlValues.emplace_back(static_cast<int>(index), value);
  }
  return contents;
}

bool replaceFileContents(const std::string& path, const std::string& text) {
  // The temporary file lies beside the target, since rename cannot move a file across filesystems.
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(&temporary[0]);
  if (fd < 0) return false;

  // Keep the old file's permissions; a new file gets the usual ones.
  struct stat old;
  if (stat(path.c_str(), &old) == 0) {
    fchmod(fd, old.st_mode & 07777);
  } else {
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives a
    // new file 0644.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }

  std::FILE* file = fdopen(fd, "w");
  if (!file) {
    close(fd);
    std::remove(temporary.c_str());
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const bool flushed = std::fflush(file) == 0 && fsync(fd) == 0;
  const bool closed = std::fclose(file) == 0;
  if (!(written && flushed && closed) || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}
