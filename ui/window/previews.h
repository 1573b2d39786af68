#pragma once

#include <QSize>

#include "platform/bitmap.h"

// Show Inflection and Skew, during which the image area shows a warped copy in place of the image.

extern bool g_showInflection;

void ToggleShowInflection();
// Leaves an inflection where the pointer is, so that the next one is previewed on top of it.
void StoreInflectionPoint();

void EditSkew();

bool IsPreviewShown();

// A preview is made in two stages, so that following the pointer or the dialog costs the same for an image of any size.
// The first reduces the image to what an area of that many pixels can show, and does the part that stays.
Bitmap PreviewSource(QSize pixels);
Bitmap FinishPreview(Bitmap source);
