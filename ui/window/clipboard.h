#pragma once

// Goes to the location whose "MANDELBROT:" text is on the clipboard. Any other text is ignored.
void PasteLocation();

// Shows the current location as such a text.
void ShowLocationText();
