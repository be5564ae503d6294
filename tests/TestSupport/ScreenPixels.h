// What an X server shows inside a rectangle of its screen, read from the
// server itself. Kept apart from the window tests' headers: Xlib's headers
// define names (None, Bool, Status) that clash with theirs.
#pragma once

#include <vector>

// The pixels of the rectangle on the default screen of `display` (an X11
// Display*), row by row, three bytes (red, green, blue) each; black where
// the rectangle lies off the screen.
std::vector<unsigned char> ReadScreenPixels(void* display, int left, int top, int width, int height);
