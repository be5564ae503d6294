// The window a Direct3D device draws into.
//
// The device knows nothing of the window system: the viewport window (and a
// test's own window) implements this, owning the OpenGL context the device
// draws with. The context must have been created with an 8-bit alpha channel,
// a depth buffer of 24 bits and an 8-bit stencil buffer.
#pragma once

class cDeviceWindow
{
public:
    virtual ~cDeviceWindow() = default;

    // Makes the window's OpenGL context current on this thread; false when
    // the window or its context is gone.
    virtual bool MakeCurrent() = 0;
    // Shows the frame drawn into the back buffer.
    virtual void SwapBuffers() = 0;
    // The drawable area in pixels.
    virtual void GetClientSize(int& width, int& height) const = 0;
};
