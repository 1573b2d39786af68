#pragma once

#include <QSize>

// The image area keeps the shape 16:9 unless this is set; then the view follows the window's shape instead.
extern bool g_arbitrarySize;

constexpr QSize DEFAULT_IMAGE_SIZE(640, 360);

// Gives the new window an image area of the default size, in the middle of the screen.
void PlaceMainWindow();

// The room between menu and status bar has changed.
void OnRoomResized();

void SetArbitrarySize(bool on);
void ChooseWindowSize();
