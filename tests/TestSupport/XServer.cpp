/*
 * Asks an X server what windows it holds, and switches its Caps Lock. The window queries walk the
 * root's direct children, bottom first, and filter them by mapped state, title or kind. The caller
 * passes an open Display* as void* and keeps it open.
 */
#include "TestSupport/XServer.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// The window's title: the toolkit's UTF-8 name, else the plain one.
std::string TitleOf(Display* display, Window window)
{
    const Atom utf8Name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length counts 32-bit units, so at most 4096 bytes of title are read. A missing property
    // also returns Success, but with format 0, which the format check turns away.
    if (XGetWindowProperty(display, window, utf8Name, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 8)
        title.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    // Reached when the property is missing, empty or not made of bytes.
    if (title.empty())
    {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name)
            title = name;
        if (name)
            XFree(name);
    }
    return title;
}

bool IsMapped(Display* display, Window window)
{
    // IsViewable means that the window and all its ancestors are mapped.
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The top-level windows of the root, bottom first.
std::vector<Window> TopLevelWindows(Display* display)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> windows;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) && children)
        windows.assign(children, children + count);
    if (children)
        XFree(children);
    return windows;
}
} // namespace

std::vector<std::string> StackedWindowTitles(void* display)
{
    auto* x = static_cast<Display*>(display);
    std::vector<std::string> titles;
    for (Window window : TopLevelWindows(x))
        if (IsMapped(x, window))
            titles.push_back(TitleOf(x, window));
    return titles;
}

std::vector<std::pair<int, int>> WindowIconSizes(void* display, const std::string& title)
{
    auto* x = static_cast<Display*>(display);
    const Atom icon = XInternAtom(x, "_NET_WM_ICON", False);
    for (Window window : TopLevelWindows(x))
    {
        // The first window with the title settles the answer, even when it has no icon and the
        // list is empty.
        if (TitleOf(x, window) != title)
            continue;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<std::pair<int, int>> sizes;
        if (XGetWindowProperty(x, window, icon, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
                Success &&
            data && format == 32)
        {
            // Xlib hands 32-bit items over as longs: width, height, then the pixels of each image.
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            // Each step skips one image. For a 16 x 16 icon followed by a 32 x 32 one, i goes from
            // 0 to 2 + 256 = 258, then to 258 + 2 + 1024 = 1284, which is the count and ends the
            // loop.
            for (unsigned long i = 0; i + 2 <= count;)
            {
                const unsigned long width = items[i], height = items[i + 1];
                sizes.emplace_back(static_cast<int>(width), static_cast<int>(height));
                i += 2 + width * height;
            }
        }
        if (data)
            XFree(data);
        return sizes;
    }
    return {};
}

// Override-redirect windows bypass the window manager, as menus and tooltips do. Their parent is
// the root, so x and y are already root coordinates.
std::vector<cScreenRect> MappedPopupWindows(void* display)
{
    auto* x = static_cast<Display*>(display);
    std::vector<cScreenRect> popups;
    for (Window window : TopLevelWindows(x))
    {
        XWindowAttributes attributes;
        // Input-only windows (a toolkit's grab helpers) show nothing.
        if (XGetWindowAttributes(x, window, &attributes) && attributes.map_state == IsViewable &&
            attributes.override_redirect && attributes.c_class == InputOutput)
            popups.push_back({attributes.x, attributes.y, attributes.width, attributes.height});
    }
    return popups;
}

bool LockCapsLock(void* display, bool on)
{
    auto* x = static_cast<Display*>(display);
    XkbStateRec state;
    // Read before the change: the result is the earlier lock state, which a caller can pass back
    // to restore it.
    XkbGetState(x, XkbUseCoreKbd, &state);
    // The mask limits the change to Caps Lock; other locked modifiers stay as they are.
    XkbLockModifiers(x, XkbUseCoreKbd, LockMask, on ? LockMask : 0);
    // Waits until the server has handled the request, so the new state holds on return.
    XSync(x, False);
    return (state.locked_mods & LockMask) != 0;
}
