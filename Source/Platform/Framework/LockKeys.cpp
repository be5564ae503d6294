#include "Platform/Framework/LockKeys.h"

#include "Platform/Framework/WindowMessages.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names of ours.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace
{
// The keyboard's indicators are named in the keyboard description; Scroll
// Lock is no modifier, so its state is only known from its light.
const char* IndicatorName(int virtualKey)
{
    switch (virtualKey)
    {
    case VK_CAPITAL: return "Caps Lock";
    case VK_NUMLOCK: return "Num Lock";
    case VK_SCROLL: return "Scroll Lock";
    default: return nullptr;
    }
}
} // namespace

bool IsLockKeyLightOn(void* display, int virtualKey)
{
    const char* name = IndicatorName(virtualKey);
    auto* x = static_cast<Display*>(display);
    if (!name || !x)
        return false;
    int index = 0;
    int on = 0;
    const Atom indicator = XInternAtom(x, name, False);
    return XkbGetNamedIndicator(x, indicator, &index, &on, nullptr, nullptr) && on;
}
