// The viewport as the device's window, and the desktop mode from wx.
#include "Platform/Direct3D/ViewDeviceWindow.h"

#include "Platform/Direct3D/OpenGL/GLDirect3D.h"
#include "Platform/Framework/GLSurface.h"
#include "Platform/Framework/Wnd.h"

#include <wx/display.h>
#include <wx/gdicmn.h>

#include <algorithm>

namespace
{
D3DFORMAT FormatOfDepth(int bitsPerPixel)
{
    switch (bitsPerPixel)
    {
    case 16:
        return D3DFMT_R5G6B5;
    case 15:
        return D3DFMT_X1R5G5B5;
    default:
        // 24-bit screens store their pixels in 32 bits as well.
        return D3DFMT_X8R8G8B8;
    }
}
} // namespace

cViewDeviceWindow::cViewDeviceWindow(std::function<HWND()> findView) : m_FindView(std::move(findView)) {}

void cViewDeviceWindow::DescribeDesktop()
{
    // With no display, or an empty area below, SetDesktopMode is not called and the adapter keeps
    // the mode it had.
    if (wxDisplay::GetCount() == 0)
        return;
    const wxDisplay display(0u);
    const wxRect area = display.GetGeometry();
    if (area.width <= 0 || area.height <= 0)
        return;
    const wxVideoMode mode = display.GetCurrentMode();
    // A mode can report depth 0 when it is unknown; the depth of the whole display then stands in.
    const int depth = mode.GetDepth() > 0 ? mode.GetDepth() : wxDisplayDepth();
    // The size comes from the display's geometry, the refresh rate from its mode. A negative rate
    // becomes 0, since the unsigned conversion would turn it into a huge one.
    cGLDirect3D::SetDesktopMode({uint32_t(area.width), uint32_t(area.height), uint32_t(std::max(mode.GetRefresh(), 0)),
                                 FormatOfDepth(depth)});
}

bool cViewDeviceWindow::MakeCurrent() { return GLMakeCurrent(m_FindView()); }

void cViewDeviceWindow::SwapBuffers() { GLSwapBuffers(m_FindView()); }

void cViewDeviceWindow::GetClientSize(int& width, int& height) const
{
    RECT client;
    // A client rectangle starts at (0, 0), so its right and bottom edges are the width and height.
    GetClientRect(m_FindView(), &client);
    width = client.right;
    height = client.bottom;
}
