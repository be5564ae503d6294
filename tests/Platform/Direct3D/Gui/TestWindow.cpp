// The test program's wx start-up and its one OpenGL window.
#include "TestWindow.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <GL/glx.h>

namespace
{
wxFrame* g_Frame = nullptr;
wxGLCanvas* g_Canvas = nullptr;
wxGLContext* g_Context = nullptr;
cTestWindow g_Window;

class cWxEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        int argc = 1;
        char name[] = "test_Direct3D";
        char* argv[] = {name, nullptr};
        // A GUI application object, so that wx brings up GTK.
        wxApp::SetInstance(new wxApp());
        ASSERT_TRUE(wxEntryStart(argc, argv)) << "no display: run under xvfb-run";
        // wx's own errors must not open a modal box in a headless run.
        delete wxLog::SetActiveTarget(new wxLogStderr);

        g_Frame = new wxFrame(nullptr, wxID_ANY, "Direct3D layer test");
        wxGLAttributes attributes;
        attributes.PlatformDefaults().RGBA().DoubleBuffer().MinRGBA(8, 8, 8, 8).Depth(24).Stencil(8).EndList();
        ASSERT_TRUE(wxGLCanvas::IsDisplaySupported(attributes));
        g_Canvas = new wxGLCanvas(g_Frame, attributes, wxID_ANY, wxDefaultPosition,
                                  wxSize(cTestWindow::kWidth, cTestWindow::kHeight));
        g_Frame->SetClientSize(cTestWindow::kWidth, cTestWindow::kHeight);
        g_Frame->Show();
        for (int i = 0; i < 200 && !g_Canvas->IsShownOnScreen(); ++i)
        {
            wxYield();
            wxMilliSleep(5);
        }
        wxYield();
        g_Context = new wxGLContext(g_Canvas);
        ASSERT_TRUE(g_Context->IsOK());
        ASSERT_TRUE(g_Canvas->SetCurrent(*g_Context));
    }

    void TearDown() override
    {
        delete g_Context;
        if (g_Frame)
            g_Frame->Destroy();
        wxYield();
        wxEntryCleanup();
    }
};

const ::testing::Environment* const g_Environment = ::testing::AddGlobalTestEnvironment(new cWxEnvironment);
} // namespace

cTestWindow* cTestWindow::Instance() { return g_Context ? &g_Window : nullptr; }

namespace
{
// GTK hands a new size to the X server later than it reports it; until the
// server has it, the GL drawable keeps its old size and clips what is drawn
// beyond it.
bool DrawableHasSize(int width, int height)
{
    g_Canvas->SetCurrent(*g_Context);
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable)
        return true;
    unsigned drawnWidth = 0, drawnHeight = 0;
    glXQueryDrawable(display, drawable, GLX_WIDTH, &drawnWidth);
    glXQueryDrawable(display, drawable, GLX_HEIGHT, &drawnHeight);
    return int(drawnWidth) == width && int(drawnHeight) == height;
}
} // namespace

bool cTestWindow::Resize(int width, int height)
{
    g_Canvas->SetSize(width, height);
    g_Frame->SetClientSize(width, height);
    for (int i = 0; i < 400 && (g_Canvas->GetClientSize() != wxSize(width, height) || !DrawableHasSize(width, height));
         ++i)
    {
        wxYield();
        wxMilliSleep(5);
    }
    wxYield();
    return g_Canvas->GetClientSize() == wxSize(width, height) && DrawableHasSize(width, height);
}

bool cTestWindow::MakeCurrent() { return g_Canvas->SetCurrent(*g_Context); }

void cTestWindow::SwapBuffers() { g_Canvas->SwapBuffers(); }

void cTestWindow::GetClientSize(int& width, int& height) const { g_Canvas->GetClientSize(&width, &height); }

// GTK, fontconfig and D-Bus keep caches for the life of the process that
// the leak checker would report at exit; the program's own memory is still
// checked.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n";
}
