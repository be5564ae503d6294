// cGfxApiGraphics: the game's graphics over the device layer cGfxApi, drawing
// into the viewport. Windowed, the back buffer follows the viewport's size
// (the device is reset to every new size); in full screen it keeps the
// display mode's.
#pragma once

#include "Game/App/GameObject/GameGraphics.h"
#include "Platform/Direct3D/ViewDeviceWindow.h"

#include <functional>

class cGfxApiGraphics : public cGameGraphics
{
public:
    // `findView` answers the viewport's window, or null once it is gone.
    explicit cGfxApiGraphics(std::function<HWND()> findView);

    bool Init() override;
    void GetVideoModes(tArray<D3DDISPLAYMODE>& modes) override;
    void CreateDevice(const D3DDISPLAYMODE& mode, bool fullScreen) override;
    void BeginFrame() override;
    void LockBackBuffer() override;
    void UnlockBackBuffer() override;
    void EndFrame(bool withStatistics) override;
    void Resize(int width, int height) override;
    void ResetToMode(const D3DDISPLAYMODE& mode) override;
    int GetBackBufferWidth() const override;
    int GetBackBufferHeight() const override;
    void Shutdown() override;

private:
    cViewDeviceWindow m_Window;
};
