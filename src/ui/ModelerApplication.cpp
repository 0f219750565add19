#include "ui/ModelerApplication.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/Fl_Window.H>

#include <cstdio>

#include "ui/ControlSlider.h"
#include "ui/MainWindow.h"
#include "ui/ModelerView.h"

namespace {
constexpr double kRedrawInterval = 0.025;  // seconds: about forty redraws a second
constexpr int kRowHeight = 20;
}  // namespace

ModelerApplication* ModelerApplication::instance = nullptr;

ModelerApplication::ModelerApplication() = default;

ModelerApplication::~ModelerApplication() {
  delete ui;
  delete[] labelBoxes;
  delete[] valueSliders;
}

ModelerApplication* ModelerApplication::Current() {
  if (!instance) instance = new ModelerApplication();
  return instance;
}

void ModelerApplication::DestroyCurrent() {
  delete instance;
  instance = nullptr;
}

void ModelerApplication::Initialize(ViewFactory createView, ControlSpec* controls, int count) {
  animating = false;
  controlCount = count;
  ui = new MainWindow();
  labelBoxes = new Fl_Box*[count];
  valueSliders = new Fl_Value_Slider*[count];

  const int rowWidth = ui->sliderPack->w();
  ui->sliderPack->begin();
  for (int i = 0; i < count; ++i) {
    ui->controlBrowser->add(controls[i].label);

    Fl_Box* label = new Fl_Box(0, 0, rowWidth, kRowHeight, controls[i].label);
    label->labelsize(10);
    label->box(FL_FLAT_BOX);
    label->hide();
    labelBoxes[i] = label;

    Fl_Value_Slider* slider = new ControlSlider(0, 0, rowWidth, kRowHeight);
    slider->type(FL_HOR_SLIDER);
    slider->bounds(controls[i].minimum, controls[i].maximum);
    slider->step(controls[i].step);
    slider->value(controls[i].value);
    slider->hide();
    slider->callback(OnSliderChanged);
    valueSliders[i] = slider;
  }
  ui->sliderPack->end();

  // The factory's view takes the placeholder's place and fills the model window.
  ui->modelWindow->remove(ui->view);
  delete ui->view;
  ui->modelWindow->begin();
  ui->view = createView(0, 0, ui->modelWindow->w(), ui->modelWindow->h(), nullptr);
  ui->modelWindow->resizable(ui->view);
  ui->modelWindow->end();
}

int ModelerApplication::Run() {
  if (controlCount == -1) {
    std::fprintf(stderr, "ERROR: ModelerApplication must be initialized before Run()!\n");
    return -1;
  }
  Fl::visual(FL_DOUBLE);
  ui->Show();
  Fl::add_timeout(0, OnRedrawTimer);
  const int status = Fl::run();
  Fl::remove_timeout(OnRedrawTimer);
  return status;
}

double ModelerApplication::GetValue(int index) const { return valueSliders[index]->value(); }

void ModelerApplication::SetValue(int index, double value) { valueSliders[index]->value(value); }

void ModelerApplication::ShowControlRow(int index) {
  labelBoxes[index]->show();
  valueSliders[index]->show();
  ui->controlWindow->redraw();
}

void ModelerApplication::HideControlRow(int index) {
  labelBoxes[index]->hide();
  valueSliders[index]->hide();
  ui->controlWindow->redraw();
}

void OnSliderChanged(Fl_Widget*, void*) { ModelerApplication::Current()->ui->view->redraw(); }

void OnRedrawTimer(void*) {
  ModelerApplication* app = ModelerApplication::Current();
  if (app->animating) app->ui->view->redraw();
  Fl::repeat_timeout(kRedrawInterval, OnRedrawTimer);
}
