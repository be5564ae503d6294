// cGameGraphics: what the game object asks of the graphics device layer
// (cGfxApi) at start, each frame and at the end. cGfxApiGraphics is the real
// one; tests put a recorder here.
#pragma once

#include "Platform/Direct3D/D3D8Types.h"

template <class T> class tArray;

class cGameGraphics
{
public:
    virtual ~cGameGraphics() = default;

    // Brings the device layer up; false when it cannot (the user was told why).
    virtual bool Init() = 0;
    // Appends the display modes the adapter offers.
    virtual void GetVideoModes(tArray<D3DDISPLAYMODE>& modes) = 0;
    // Creates the device on the viewport: of the viewport's size when
    // windowed, of the mode's size in full screen; throws cException when
    // no device can be made.
    virtual void CreateDevice(const D3DDISPLAYMODE& mode, bool fullScreen) = 0;
    virtual void BeginFrame() = 0;
    virtual void LockBackBuffer() = 0;
    virtual void UnlockBackBuffer() = 0;
    // Ends and presents the frame; with statistics it also draws the queued
    // debug shapes (a frame closed early leaves them for the next one).
    virtual void EndFrame(bool withStatistics) = 0;
    // The viewport's client area has this new size.
    virtual void Resize(int width, int height) = 0;
    // Full screen: the device takes the mode (there is no display-mode
    // switch; a mode is a back-buffer size and format).
    virtual void ResetToMode(const D3DDISPLAYMODE& mode) = 0;
    virtual int GetBackBufferWidth() const = 0;
    virtual int GetBackBufferHeight() const = 0;
    // Releases the device.
    virtual void Shutdown() = 0;
};
