// File > Save Image File.
#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <GL/gl.h>

#include <cstring>
#include <string>
#include <vector>

#include "ui/Dialog2.h"
#include "ui/FrameImage.h"
#include "ui/MainWindow.h"
#include "view/ModelerView.h"

namespace {

// The pattern the chooser's file list is filtered with: one of its tab-separated filters,
// or "" for its own "All Files" and custom entries.
std::string activePattern(Fl_File_Chooser* chooser) {
  const std::string patterns = chooser->filter() ? chooser->filter() : "";
  int index = chooser->filter_value();
  std::size_t start = 0;
  while (index-- > 0) {
    start = patterns.find('\t', start);
    if (start == std::string::npos) return "";
    ++start;
  }
  const std::size_t end = patterns.find('\t', start);
  return patterns.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

void MainWindow::SaveImageFile() {
  delete imageChooser;
  imageChooser = new Fl_File_Chooser(".", "*.png\t*.jpg", Fl_File_Chooser::CREATE, "Save Frame As");
  imageChooser->show();
  while (imageChooser->shown()) Fl::wait();
  if (!imageChooser->value()) return;
  const std::string name = imageChooser->value();
  const std::string pattern = activePattern(imageChooser);
  const std::string extension = pattern.empty() ? "" : pattern.substr(1);

  // One direct draw pass into the back buffer; no swap, so the screen does not change.
  const int width = view->w(), height = view->h();
  modelWindow->show();
  view->make_current();
  view->draw();
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, width);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());

  int quality = 95;
  if (extension == ".jpg") {
    Dialog2 prompt;
    quality = prompt.AskQuality();
  }
  std::string error;
  if (!SaveFrameImage(name.c_str(), pixels.data(), width, height, extension.c_str(), quality,
                      &error)) {
    fl_alert("Could not save the image\n%s\nChoose a folder you can write to and save again.",
             name.c_str());
  }
}
