#pragma once

// The view's ratio as the user thinks of it: a horizontal stretch in percent, 100 for square pixels. The two differ by
// the shape of the image.

double StretchPercent();

// For the image as it is, or for one of the size about to be rendered. False, changing nothing, if no view is that
// stretched.
bool SetStretchPercent(double percent);
bool SetStretchPercent(double percent, int width, int height);
