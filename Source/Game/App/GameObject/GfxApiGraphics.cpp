// The game's graphics: start-up, frames and resize through cGfxApi.
#include "Game/App/GameObject/GfxApiGraphics.h"

#include "Common/System/Exception.h"
#include "Common/System/Text.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/GraphicsSettings.h"

namespace
{
constexpr const char* kNoDevice = "Bad display properties, or hardware acceleration not found!";
} // namespace

cGfxApiGraphics::cGfxApiGraphics(std::function<HWND()> findView) : m_Window(std::move(findView)) {}

bool cGfxApiGraphics::Init()
{
    // The adapter offers the modes that fit the screen the program runs on.
    cViewDeviceWindow::DescribeDesktop();
    return cGraphicsSettings::InitDeviceLayer();
}

void cGfxApiGraphics::GetVideoModes(tArray<D3DDISPLAYMODE>& modes) { cGfxApi::GetVideoModes(modes); }

void cGfxApiGraphics::CreateDevice(const D3DDISPLAYMODE& mode, bool fullScreen)
{
    // A creation refused at a size other than 800 x 600 answers false; the
    // game cannot run without a device either way.
    if (!cGraphicsSettings::CreateDeviceForMode(mode, &m_Window, fullScreen))
        throw cException(kNoDevice, kSimpleExceptionKind);
}

void cGfxApiGraphics::BeginFrame() { cGfxApi::BeginFrame(); }

void cGfxApiGraphics::LockBackBuffer() { cGfxApi::LockBackBuffer(); }

void cGfxApiGraphics::UnlockBackBuffer() { cGfxApi::UnlockBackBuffer(); }

void cGfxApiGraphics::EndFrame(bool withStatistics) { cGfxApi::EndFrame(withStatistics); }

void cGfxApiGraphics::Resize(int width, int height)
{
    // A minimised view has no area to draw into; the back buffer waits for the next size.
    if (!cGfxApi::GetDevice() || cGfxApi::IsFullScreen() || width <= 0 || height <= 0)
        return;
    D3DPRESENT_PARAMETERS request = cGfxApi::GetPresentParameters();
    if (request.BackBufferWidth == unsigned(width) && request.BackBufferHeight == unsigned(height))
        return;
    request.BackBufferWidth = unsigned(width);
    request.BackBufferHeight = unsigned(height);
    cGfxApi::Reset(&request);
    // Text laid out in the reference screen follows the new size.
    cText::SetScreenSize(width, height);
}

void cGfxApiGraphics::ResetToMode(const D3DDISPLAYMODE& mode)
{
    if (!cGfxApi::GetDevice() || mode.Width == 0 || mode.Height == 0)
        return;
    D3DPRESENT_PARAMETERS request = cGfxApi::GetPresentParameters();
    request.BackBufferWidth = mode.Width;
    request.BackBufferHeight = mode.Height;
    request.BackBufferFormat = mode.Format;
    cGfxApi::Reset(&request);
    cText::SetScreenSize(int(mode.Width), int(mode.Height));
}

int cGfxApiGraphics::GetBackBufferWidth() const { return int(cGfxApi::GetPresentParameters().BackBufferWidth); }

int cGfxApiGraphics::GetBackBufferHeight() const { return int(cGfxApi::GetPresentParameters().BackBufferHeight); }

void cGfxApiGraphics::Shutdown() { cGfxApi::Shutdown(); }
