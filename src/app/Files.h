#pragma once

#include <string>

// Removes a file that a failed save left incomplete. Only a regular file is removed: a
// device or pipe the user chose to write to stays as it was.
void removeIncompleteFile(const std::string& path);
