#pragma once

#include <string>

// Removes a file that a failed save left incomplete. Only a regular file is removed: a
// device or pipe the user chose to write to stays as it was.
void removeIncompleteFile(const std::string& path);

// Writes text to path through a temporary file beside it, replacing path only when every
// byte reached the disk, so path never holds a partial file; on failure path is left as it
// was and error (when given) says why. A device or pipe at path is written directly.
bool replaceFileContents(const std::string& path, const std::string& text,
                         std::string* error = nullptr);
