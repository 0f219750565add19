#include "ui/CurveView.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
constexpr int kDotRadius = 3;    // pixels
constexpr int kGrabRadius = 6;   // a press this close to a dot takes it
constexpr int kValueMargin = 8;  // pixels above the top and below the bottom of a range
const Fl_Color kCurveColors[] = {FL_BLUE,      FL_DARK_GREEN, FL_DARK_MAGENTA,
                                 FL_DARK_CYAN, FL_DARK_RED,   FL_DARK_YELLOW};
Fl_Color curveColor(int index) {
  return kCurveColors[index % (sizeof kCurveColors / sizeof kCurveColors[0])];
}
}  // namespace

CurveView::CurveView(int x, int y, int w, int h, Animation& animation)
    : Fl_Widget(x, y, w, h), animation_(animation) {
  box(FL_DOWN_BOX);
  color(FL_WHITE);
}

void CurveView::show(std::vector<Shown> curves) {
  shown_ = std::move(curves);
  held_ = Grab();
  redraw();
}

void CurveView::setCursor(double t) {
  if (t == cursor_) return;
  cursor_ = t;
  redraw();
}

TimeAxis CurveView::axis() const { return timeAxisFor(x(), w(), animation_.duration); }

int CurveView::yAt(const Shown& curve, double value) const {
  const int top = y() + kValueMargin, height = std::max(1, h() - 2 * kValueMargin);
  const double range = curve.high > curve.low ? curve.high - curve.low : 1;
  return top + static_cast<int>(std::lround((curve.high - value) / range * height));
}

double CurveView::valueAt(const Shown& curve, int py) const {
  const int top = y() + kValueMargin, height = std::max(1, h() - 2 * kValueMargin);
  const double value = curve.high - (py - top) * (curve.high - curve.low) / height;
  return std::clamp(value, curve.low, curve.high);
}

void CurveView::draw() {
  draw_box();
  fl_push_clip(x() + 2, y() + 2, w() - 4, h() - 4);
  const TimeAxis ax = axis();

  fl_color(FL_LIGHT2);
  for (int second = 0; second <= animation_.duration; ++second) {
    fl_line(ax.xAt(second), y() + 2, ax.xAt(second), y() + h() - 3);
  }

  if (shown_.empty()) {
    fl_color(FL_DARK3);
    fl_font(FL_HELVETICA, 12);
    fl_draw("Select controls in the Controls list to see their curves.", x(), y(), w(), h(),
            FL_ALIGN_CENTER);
  }

  fl_font(FL_HELVETICA, 11);
  for (size_t i = 0; i < shown_.size(); ++i) {
    fl_color(curveColor(static_cast<int>(i)));
    fl_draw(shown_[i].label, x() + 6, y() + 14 + 13 * static_cast<int>(i));
  }

  for (size_t i = 0; i < shown_.size(); ++i) {
    const Shown& s = shown_[i];
    const auto found = animation_.curves.find(s.channel);
    if (found == animation_.curves.end() || found->second.keys.empty()) continue;
    const AnimationCurve& curve = found->second;
    fl_color(curveColor(static_cast<int>(i)));
    fl_begin_line();
    for (int px = ax.left; px <= ax.left + ax.span; ++px) {
      fl_vertex(px, yAt(s, curve.valueAt(ax.timeAt(px))));
    }
    fl_end_line();
    for (size_t k = 0; k < curve.keys.size(); ++k) {
      const bool held = held_.curve == static_cast<int>(i) && held_.key == static_cast<int>(k);
      const int r = held ? kDotRadius + 1 : kDotRadius;
      fl_pie(ax.xAt(curve.keys[k].time) - r, yAt(s, curve.keys[k].value) - r, 2 * r + 1, 2 * r + 1,
             0, 360);
    }
  }

  fl_color(FL_RED);
  const int cx = ax.xAt(cursor_);
  fl_line(cx, y() + 2, cx, y() + h() - 3);
  fl_pop_clip();
}

CurveView::Grab CurveView::dotUnder(int px, int py) const {
  Grab best;
  int bestDistance = kGrabRadius + 1;
  const TimeAxis ax = axis();
  for (size_t i = 0; i < shown_.size(); ++i) {
    const auto found = animation_.curves.find(shown_[i].channel);
    if (found == animation_.curves.end()) continue;
    const std::vector<AnimationKey>& keys = found->second.keys;
    for (size_t k = 0; k < keys.size(); ++k) {
      const int distance = std::max(std::abs(ax.xAt(keys[k].time) - px),
                                    std::abs(yAt(shown_[i], keys[k].value) - py));
      if (distance < bestDistance) {
        bestDistance = distance;
        best = {static_cast<int>(i), static_cast<int>(k), px, py, keys[k].time, keys[k].value};
      }
    }
  }
  return best;
}

int CurveView::handle(int event) {
  switch (event) {
    case FL_PUSH:
      if (Fl::event_button() != FL_LEFT_MOUSE) return 0;
      held_ = dotUnder(Fl::event_x(), Fl::event_y());
      if (held_.curve < 0) return 0;
      redraw();
      return 1;
    case FL_DRAG:
      if (held_.curve >= 0) dragTo(Fl::event_x(), Fl::event_y());
      return 1;
    case FL_RELEASE:
      // The release is the drag's last step: the toolkit may drop the last queued motion.
      if (held_.curve >= 0) dragTo(Fl::event_x(), Fl::event_y());
      held_ = Grab();
      redraw();
      return 1;
    default:
      return Fl_Widget::handle(event);
  }
}

void CurveView::dragTo(int px, int py) {
  const Shown& s = shown_[held_.curve];
  AnimationCurve& curve = animation_.curves[s.channel];
  const AnimationKey before = curve.keys[held_.key];
  const TimeAxis ax = axis();
  const double moved = held_.time + (px - held_.pressX) * ax.duration / ax.span;
  const double t =
      std::clamp(std::round(moved * animation_.fps) / animation_.fps, 0.0, animation_.duration);
  const double v = valueAt(s, yAt(s, held_.value) + (py - held_.pressY));
  // An unmoved axis keeps its exact number, not one read back from a pixel.
  curve.moveKey(held_.key, px == held_.pressX ? held_.time : t,
                py == held_.pressY ? held_.value : v);
  if (curve.keys[held_.key].time == before.time && curve.keys[held_.key].value == before.value)
    return;
  redraw();
  do_callback();
}
