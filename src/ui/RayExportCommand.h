#pragma once

class Fl_Widget;

// File > Save Raytracer File: asks for a name and writes the view's scene there.
void OnSaveRayFile(Fl_Widget* widget, void* data);
