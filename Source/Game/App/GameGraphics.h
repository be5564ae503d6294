// cGameGraphics: what the game object asks of the graphics device each frame
// and at start and end. The Direct3D layer (cGfxApi) will stand behind it;
// until then cViewportGraphics presents an empty frame in the viewport so
// that the window shows the loop running, and tests put a recorder here.
#pragma once

#include "Platform/Framework/WinTypes.h"

class cGameGraphics
{
public:
    virtual ~cGameGraphics() = default;

    // Creates the device on the window (the viewport; the frame in full screen).
    virtual void Startup(HWND window, bool fullScreen) = 0;
    virtual void BeginFrame() = 0;
    virtual void LockBackBuffer() = 0;
    virtual void UnlockBackBuffer() = 0;
    // present false: the frame is closed without showing it.
    virtual void EndFrame(bool present) = 0;
    virtual int GetBackBufferWidth() const = 0;
    virtual int GetBackBufferHeight() const = 0;
    // Releases the device.
    virtual void Shutdown() = 0;
};

// Stand-in device: clears the window to the background colour and presents.
class cViewportGraphics : public cGameGraphics
{
public:
    // The colour of an empty frame (0xAARRGGBB).
    static constexpr DWORD kBackgroundColour = 0xFF203040;

    void Startup(HWND window, bool fullScreen) override;
    void BeginFrame() override;
    void LockBackBuffer() override {}
    void UnlockBackBuffer() override {}
    void EndFrame(bool present) override;
    int GetBackBufferWidth() const override;
    int GetBackBufferHeight() const override;
    void Shutdown() override;

private:
    bool CanDraw() const;

    HWND m_Window = nullptr;
};
