#pragma once

// The model's three solids. Each applies the draw mode, then either draws at the current
// origin with the quality's tessellation or, while DrawState's scene sink is set (the scene
// file's writer or a collector), hands the sink its surface.
// Lengths are in the frame of the current modelview matrix.

// Centred on the origin, poles on the z axis.
void sphere(double radius);
// From the origin to (sizeX, sizeY, sizeZ): a corner, not the centre, at the origin.
void box(double sizeX, double sizeY, double sizeZ);
// Along +z from z = 0 to z = height; a radius of 0 gives a pointed end without a cap.
void cylinder(double height, double bottomRadius, double topRadius);
