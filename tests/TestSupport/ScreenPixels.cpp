#include "TestSupport/ScreenPixels.h"

#include <algorithm>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// The 8-bit value of a channel given by its mask in the pixel.
unsigned char Channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!(mask & 1ul))
    {
        mask >>= 1;
        pixel >>= 1;
        ++shift;
    }
    const unsigned long value = pixel & mask;
    return static_cast<unsigned char>(mask >= 0xff ? value >> (__builtin_popcountl(mask) - 8) : value * 255 / mask);
}
} // namespace

std::vector<unsigned char> ReadScreenPixels(void* display, int left, int top, int width, int height)
{
    auto* x = static_cast<Display*>(display);
    const auto rowBytes = static_cast<size_t>(std::max(width, 0)) * 3;
    std::vector<unsigned char> pixels(rowBytes * static_cast<size_t>(std::max(height, 0)), 0);
    // The server refuses a read past the screen's edge: the part on the
    // screen is read, the rest stays black.
    const int screenWidth = DisplayWidth(x, DefaultScreen(x));
    const int screenHeight = DisplayHeight(x, DefaultScreen(x));
    const int fromX = std::max(left, 0), fromY = std::max(top, 0);
    const int toX = std::min(left + width, screenWidth), toY = std::min(top + height, screenHeight);
    if (fromX >= toX || fromY >= toY)
        return pixels;
    // The program's own drawing requests go first: the read sees what they drew.
    XSync(x, False);
    XImage* image = XGetImage(x, DefaultRootWindow(x), fromX, fromY, static_cast<unsigned>(toX - fromX),
                              static_cast<unsigned>(toY - fromY), AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    for (int y = fromY; y < toY; ++y)
        for (int column = fromX; column < toX; ++column)
        {
            const unsigned long pixel = XGetPixel(image, column - fromX, y - fromY);
            unsigned char* to = &pixels[static_cast<size_t>(y - top) * rowBytes + static_cast<size_t>(column - left) * 3];
            to[0] = Channel(pixel, image->red_mask);
            to[1] = Channel(pixel, image->green_mask);
            to[2] = Channel(pixel, image->blue_mask);
        }
    XDestroyImage(image);
    return pixels;
}
