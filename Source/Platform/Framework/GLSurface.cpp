/*
 * Finds the OpenGL canvas behind a window handle; a window without a context, or not on screen, is
 * passed over. GLMakeCurrent must succeed before drawing, and GLSwapBuffers then presents the
 * result, also after GLClearWindow, which does not swap.
 */
#include "Platform/Framework/GLSurface.h"

#include "Platform/Framework/WxNative.h"

#include <wx/glcanvas.h>

#include <GL/gl.h>

namespace
{
wxGLCanvas* CanvasOf(HWND window)
{
    return window && window->GLContext() ? static_cast<wxGLCanvas*>(window->Window()) : nullptr;
}
} // namespace

bool GLMakeCurrent(HWND window)
{
    wxGLCanvas* canvas = CanvasOf(window);
    return canvas && canvas->IsShownOnScreen() && canvas->SetCurrent(*window->GLContext());
}

void GLSwapBuffers(HWND window)
{
    if (wxGLCanvas* canvas = CanvasOf(window); canvas && canvas->IsShownOnScreen())
        canvas->SwapBuffers();
}

void GLClearWindow(HWND window, DWORD argb)
{
    if (!GLMakeCurrent(window))
        return;
    const wxSize size = window->Window()->GetClientSize();
    glViewport(0, 0, size.x, size.y);
    // 0xFF804000 gives red 128/255, about 0.5, green about 0.25, blue 0 and alpha 1.
    glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                 ((argb >> 24) & 0xFF) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
