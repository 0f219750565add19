#pragma once

#include <memory>

#include "core/ControlSpec.h"

class Fl_Box;
class Fl_Value_Slider;
class Fl_Widget;
class MainWindow;
class Model;
class ModelerView;

// Builds the model's view inside the "Model" window: (x, y, w, h, label).
using ViewFactory = ModelerView* (*)(int x, int y, int w, int h, const char* label);

// The process-wide application object: turns the control table into sliders, stores each
// control's value in its slider, owns the animation flag and the redraw timer, and runs
// the toolkit's event loop.
class ModelerApplication {
 public:
  ModelerApplication();
  ~ModelerApplication();
  ModelerApplication(const ModelerApplication&) = delete;
  ModelerApplication& operator=(const ModelerApplication&) = delete;

  // The single instance, made on first use.
  static ModelerApplication* Current();
  // Destroys the single instance; the next Current() makes a fresh one.
  static void DestroyCurrent();

  // The table must outlive the windows: the label boxes show its label texts. The model is
  // the insect until LoadModel.
  void Initialize(ViewFactory createView, ControlSpec* controls, int count);
  // Makes the model current: the Controls list and the slider column are rebuilt from its
  // table at its defaults, the camera frames it, the timeline starts empty, and Animate >
  // Enable is active only for a model that walks. The windows stay as they are.
  void LoadModel(std::shared_ptr<const Model> model);
  // Shows the windows and runs the event loop; -1 when called before Initialize.
  int Run();

  // 0 <= index < ControlCount() for these four.
  double GetValue(int index) const;
  void SetValue(int index, double value);
  void ShowControlRow(int index);
  void HideControlRow(int index);

  int ControlCount() const { return controlCount; }
  bool IsAnimating() const { return animating; }

  MainWindow* ui = nullptr;                  // owned
  int controlCount = -1;                     // -1 until Initialize has run
  Fl_Box** labelBoxes = nullptr;             // array owned, widgets owned by their window
  Fl_Value_Slider** valueSliders = nullptr;  // array owned, widgets owned by their window
  bool animating = false;                    // written by Animate > Enable
  std::shared_ptr<const Model> model;        // what the view draws and the controls pose

 private:
  // Adds a control's label box and slider, hidden, at the end of the slider column.
  void AddControlRow(int index, const char* label, double minimum, double maximum, double step,
                     double value);

  static ModelerApplication* instance;
};

// Callback of every slider: the view reads the values back while it draws.
void OnSliderChanged(Fl_Widget* widget, void* data);
// One-shot timeout that re-arms itself every 0.025 s and redraws the view while animating.
void OnRedrawTimer(void* data);
