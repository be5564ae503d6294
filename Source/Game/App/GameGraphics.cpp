/*
 * Clears a borrowed window when a frame begins and swaps its buffers when it ends, skipping both
 * unless a window is set and the main window exists.
 */
#include "Game/App/GameGraphics.h"

#include "Platform/Framework/GLSurface.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/Wnd.h"

void cViewportGraphics::Startup(HWND window, bool) { m_Window = window; }

bool cViewportGraphics::CanDraw() const
{
    // The window goes away before the device: draw only while the main window lives.
    const CWinApp* app = AfxGetApp();
    return m_Window && app && app->GetMainWnd();
}

void cViewportGraphics::BeginFrame()
{
    if (CanDraw())
        GLClearWindow(m_Window, kBackgroundColour);
}

void cViewportGraphics::EndFrame(bool present)
{
    if (present && CanDraw())
        GLSwapBuffers(m_Window);
}

int cViewportGraphics::GetBackBufferWidth() const
{
    RECT client;
    GetClientRect(CanDraw() ? m_Window : nullptr, &client);
    // A client rectangle starts at 0,0, so its right edge is the width.
    return client.right;
}

int cViewportGraphics::GetBackBufferHeight() const
{
    RECT client;
    GetClientRect(CanDraw() ? m_Window : nullptr, &client);
    return client.bottom;
}

// Only the handle is dropped; frame calls then do nothing until Startup sets another.
void cViewportGraphics::Shutdown() { m_Window = nullptr; }
