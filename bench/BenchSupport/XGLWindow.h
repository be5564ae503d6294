// A window of the X display (Xvfb when there is no other) with an OpenGL
// context of its own, for the benchmarks that draw through the Direct3D
// layer on a real device. The display and its one window are opened on
// first use and kept to the end of the run: a display closed and opened
// again is not always given back. Without a display IsOk is false. The
// devices made from then on show each frame at once (ImmediatePresentation.h).
#pragma once

#include "BenchSupport/ImmediatePresentation.h"
#include "Platform/Direct3D/DeviceWindow.h"

#include <GL/glx.h>

// The display's one window.
class cXDisplay
{
public:
    static cXDisplay& Instance()
    {
        static cXDisplay s_Display;
        return s_Display;
    }

    Display* display = nullptr;
    Window window = 0;
    XVisualInfo* visual = nullptr;

private:
    cXDisplay();
};

// The device window: the display's window with a GL context of its own, so
// that each user starts from OpenGL's default states.
class cXGLWindow : public cDeviceWindow
{
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    cXGLWindow() : m_Display(cXDisplay::Instance())
    {
        if (m_Display.visual)
            m_Context = glXCreateContext(m_Display.display, m_Display.visual, nullptr, True);
    }
    ~cXGLWindow() override
    {
        if (!m_Context)
            return;
        glXMakeCurrent(m_Display.display, None, nullptr);
        glXDestroyContext(m_Display.display, m_Context);
    }
    cXGLWindow(const cXGLWindow&) = delete;
    cXGLWindow& operator=(const cXGLWindow&) = delete;

    bool IsOk() { return m_Context && MakeCurrent(); }
    bool MakeCurrent() override { return m_Context && glXMakeCurrent(m_Display.display, m_Display.window, m_Context); }
    void SwapBuffers() override { glXSwapBuffers(m_Display.display, m_Display.window); }
    void GetClientSize(int& width, int& height) const override
    {
        width = kWidth;
        height = kHeight;
    }

private:
    cXDisplay& m_Display;
    GLXContext m_Context = nullptr;
};

inline cXDisplay::cXDisplay()
{
    PresentBenchmarkFramesAtOnce();
    display = XOpenDisplay(nullptr);
    if (!display)
        return;
    int attributes[] = {GLX_RGBA,       GLX_DOUBLEBUFFER, GLX_RED_SIZE,   8,  GLX_GREEN_SIZE,   8,
                        GLX_BLUE_SIZE,  8,                GLX_ALPHA_SIZE, 8,  GLX_DEPTH_SIZE,   24,
                        GLX_STENCIL_SIZE, 8,              None};
    visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    if (!visual)
        return;
    const Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes set = {};
    set.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    // A visual with alpha is deeper than the root window's: it needs a border pixel of its own.
    set.border_pixel = 0;
    window = XCreateWindow(display, root, 0, 0, cXGLWindow::kWidth, cXGLWindow::kHeight, 0, visual->depth,
                           InputOutput, visual->visual, CWColormap | CWBorderPixel, &set);
    XMapWindow(display, window);
    XSync(display, False);
}
