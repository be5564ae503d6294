// Swap intervals through GLX, the only window-system binding the framework's
// canvases and the benchmarks' windows use.
#include "Platform/Direct3D/OpenGL/GLSwapInterval.h"

#include <GL/glx.h>

#include <string_view>

namespace
{
// Whether the space-separated `list` names `extension` (a whole name:
// "GLX_EXT_swap_control" is not "GLX_EXT_swap_control_tear").
bool ListsGlxExtension(const char* list, std::string_view extension)
{
    std::string_view rest = list ? list : "";
    while (!rest.empty())
    {
        const size_t end = rest.find(' ');
        if (rest.substr(0, end) == extension)
            return true;
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return false;
}

template <typename tFunction> tFunction GlxEntry(const char* name)
{
    return reinterpret_cast<tFunction>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}
} // namespace

void GLSetSwapInterval(int interval)
{
    Display* display = glXGetCurrentDisplay();
    const GLXContext context = glXGetCurrentContext();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !context || !drawable)
        return;
    int screen = 0;
    glXQueryContext(display, context, GLX_SCREEN, &screen);
    // The display's list, not the client library's: a software driver's
    // client lists swap controls whose calls crash on a display without them.
    const char* extensions = glXQueryExtensionsString(display, screen);
    if (ListsGlxExtension(extensions, "GLX_EXT_swap_control"))
    {
        if (const auto set = GlxEntry<PFNGLXSWAPINTERVALEXTPROC>("glXSwapIntervalEXT"))
            set(display, drawable, interval);
    }
    else if (ListsGlxExtension(extensions, "GLX_MESA_swap_control"))
    {
        if (const auto set = GlxEntry<PFNGLXSWAPINTERVALMESAPROC>("glXSwapIntervalMESA"))
            set(unsigned(interval));
    }
    // The SGI control cannot switch the wait off.
    else if (interval > 0 && ListsGlxExtension(extensions, "GLX_SGI_swap_control"))
    {
        if (const auto set = GlxEntry<PFNGLXSWAPINTERVALSGIPROC>("glXSwapIntervalSGI"))
            set(interval);
    }
}
