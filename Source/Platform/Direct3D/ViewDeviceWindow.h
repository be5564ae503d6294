// The device window of the running program: the framework's OpenGL view
// (the viewport), made current, swapped and measured through the framework.
//
// The view is looked up at every call rather than held, because the device
// outlives the windows at exit: once the view is gone the calls do nothing.
// DescribeDesktop tells the OpenGL adapter the screen's current mode, from
// which it offers the display modes; it is called before cGfxApi::Init.
#pragma once

#include "Platform/Direct3D/DeviceWindow.h"
#include "Platform/Framework/WinTypes.h"

#include <functional>

class cViewDeviceWindow : public cDeviceWindow
{
public:
    // `findView` answers the view's window, or null once there is none.
    explicit cViewDeviceWindow(std::function<HWND()> findView);

    static void DescribeDesktop();

    bool MakeCurrent() override;
    void SwapBuffers() override;
    void GetClientSize(int& width, int& height) const override;

private:
    std::function<HWND()> m_FindView;
};
