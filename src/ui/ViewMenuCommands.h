#pragma once

class Fl_Widget;

// The View menu: each stores its setting and asks the view for a redraw.
void OnNormal(Fl_Widget* widget, void* data);
void OnFlatShaded(Fl_Widget* widget, void* data);
void OnWireframe(Fl_Widget* widget, void* data);
void OnHighQuality(Fl_Widget* widget, void* data);
void OnMediumQuality(Fl_Widget* widget, void* data);
void OnLowQuality(Fl_Widget* widget, void* data);
void OnPoorQuality(Fl_Widget* widget, void* data);
