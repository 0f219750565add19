#pragma once

// Shared set-up for the tests that need real FLTK windows and a real GL context (an X
// display: the test command runs them under xvfb-run).

#include <string>
#include <vector>

class ModelerApplication;
class ModelerView;

namespace gltest {

// The application initialized once per process with the insect's 28 controls, its
// windows shown and drawn once, the working directory set to the folder with the texture
// files, and the walk state primed as program entry primes it.
ModelerApplication* shownApp();

// Puts the shown app back as it starts: every control at its initial value, animation
// off, the walk state primed, the default camera, Normal mode at Medium quality with
// reused geometry, and the texture folder as working directory.
void restoreDefaults(ModelerApplication* app);

// Runs the toolkit's event loop for about this long (handles redraws, timers, X events).
void pumpEvents(double seconds);

// One direct draw pass of view into its back buffer, read back as interleaved RGB, bottom
// row first (OpenGL's order). Size view->w() * view->h() * 3.
std::vector<unsigned char> drawAndReadPixels(ModelerView* view);

// The whole text of a file ("" when it cannot be read).
std::string readFile(const std::string& path);

// A fresh empty directory for the test's files.
std::string makeTempDir();

}  // namespace gltest
