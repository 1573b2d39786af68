#pragma once

#include "platform/bitmap.h"
#include "ui/skew/skew.h"

// Impressions of other views, made from a picture in place. What a stretch or an inflection doesn't cover is black.

void SkewPreview(Bitmap& bitmap, const Skew& skew);
// Takes that skew out again.
void UnskewPreview(Bitmap& bitmap, const Skew& skew);

// Doubles the shape around (px, py), as zooming far into that point would.
void InflectionPreview(Bitmap& bitmap, int px, int py);
