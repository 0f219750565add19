/*
 * Draws a time scale with key marks and a cursor, and turns mouse positions into times on the
 * frame grid. Drawing and scrubbing go through the same axis, so the cursor lands where the mouse
 * points, to the nearest frame. Setting the cursor from code only redraws; the callback runs only
 * when the mouse moves it to another time.
 */
#include "ui/TimeRuler.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <cmath>
#include <cstdio>

namespace {
// Tick spacing in seconds: the smallest of these that leaves labels room.
constexpr double kTickSteps[] = {0.1, 0.25, 0.5, 1, 2, 5, 10, 30, 60, 300, 600, 3600};
constexpr int kLabelRoom = 40;  // pixels between labelled ticks at least
}  // namespace

TimeRuler::TimeRuler(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {
  box(FL_DOWN_BOX);
  color(FL_WHITE);
}

void TimeRuler::setScale(double duration, double fps) {
  duration_ = duration;
  fps_ = fps;
  redraw();
}

void TimeRuler::setCursor(double t) {
  if (t == cursor_) return;
  cursor_ = t;
  redraw();
}

void TimeRuler::setKeyTimes(std::vector<double> times) {
  keyTimes_ = std::move(times);
  redraw();
}

void TimeRuler::draw() {
  draw_box();
  const TimeAxis ax = axis();
  fl_push_clip(x() + 2, y() + 2, w() - 4, h() - 4);

  double step = kTickSteps[0];
  for (double s : kTickSteps) {
    step = s;
    // An axis of 560 pixels over 4 s gives 14 pixels for 0.1 s, 35 for 0.25 s and 70 for 0.5 s, so
    // 0.5 is taken. If no step leaves enough room, the last one stays.
    if (ax.span * s / duration_ >= kLabelRoom) break;
  }
  fl_font(FL_HELVETICA, 10);
  fl_color(FL_BLACK);
  // The small addition keeps the last tick when the division falls just short: 0.3 / 0.1 comes out
  // slightly under 3.
  const int ticks = static_cast<int>(std::floor(duration_ / step + 1e-9));
  for (int i = 0; i <= ticks; ++i) {
    const double t = i * step;
    const int tx = ax.xAt(t);
    fl_line(tx, y() + h() - 10, tx, y() + h() - 3);
    char label[32];
    std::snprintf(label, sizeof label, "%g", t);
    fl_draw(label, tx + 2, y() + 12);
  }

  fl_color(FL_DARK_YELLOW);
  for (double t : keyTimes_) {
    const int kx = ax.xAt(t);
    fl_polygon(kx, y() + h() - 9, kx + 4, y() + h() - 5, kx, y() + h() - 1, kx - 4, y() + h() - 5);
  }

  const int cx = ax.xAt(cursor_);
  fl_color(FL_RED);
  fl_line(cx, y() + 2, cx, y() + h() - 3);
  fl_polygon(cx - 5, y() + 2, cx + 5, y() + 2, cx, y() + 8);
  fl_pop_clip();
}

int TimeRuler::handle(int event) {
  switch (event) {
    case FL_PUSH:
      if (Fl::event_button() != FL_LEFT_MOUSE) return 0;
      scrubTo(Fl::event_x());
      return 1;
    case FL_DRAG:
    case FL_RELEASE:  // the release is the drag's last step: a queued motion may be lost
      scrubTo(Fl::event_x());
      return 1;
    default:
      return Fl_Widget::handle(event);
  }
}

void TimeRuler::scrubTo(int mouseX) {
  const double frame = std::round(axis().timeAt(mouseX) * fps_);
  // Rounding can pass the end when the duration is not a whole number of frames: 1.02 s at 40 fps
  // rounds to frame 41, which is 1.025 s.
  const double t = std::fmin(frame / fps_, duration_);
  if (t == cursor_) return;
  setCursor(t);
  do_callback();
}
