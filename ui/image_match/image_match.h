#pragma once

class QWidget;

// The image-match search walks by small pans and turns toward a view that looks like a given picture, and keeps the
// best one so far in a parameter file.

extern bool g_imageMatch;

// Switching it on asks for the two files.
void ToggleImageMatch(QWidget* mainWindow);

// Scores the image just rendered and starts the render of the next candidate. A failure ends the search.
void ImageMatchStep(QWidget* mainWindow);
