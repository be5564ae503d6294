// A real window for the device to draw into: a wx frame holding an OpenGL
// canvas of a fixed client size, created once for the whole test program
// (under Xvfb) and handed to cGfxApi as its device window.
#pragma once

#include "Platform/Direct3D/DeviceWindow.h"

class cTestWindow : public cDeviceWindow
{
public:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    // The window of the running test program; null before its environment
    // has started wx.
    static cTestWindow* Instance();

    // Gives the canvas another client size (the default is kWidth x
    // kHeight); false when the window system would not take it.
    bool Resize(int width, int height);

    bool MakeCurrent() override;
    void SwapBuffers() override;
    void GetClientSize(int& width, int& height) const override;
};
