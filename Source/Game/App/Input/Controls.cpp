#include "Game/App/Input/Controls.h"

#include "Common/System/TimerServer.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/GameGraphics.h"
#include "Game/App/GameObject/GameGui.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/WindowMessages.h"
#include "Platform/Framework/Wnd.h"

#include <algorithm>

// The game object's end removes the cursor callback; at process exit the
// network timer server may be destroyed before this object, so its
// destruction touches no other global.
cControls Controls;

namespace
{
// The pressed-key list's codes of the mouse buttons.
constexpr UINT kLeftButtonKey = 1;
constexpr UINT kRightButtonKey = 2;
constexpr UINT kMiddleButtonKey = 4;
} // namespace

void cControls::Reset()
{
    callbackRegistered = false;
    captureCount = 0;
    cursorX = 0.0f;
    cursorY = 0.0f;
    leftDown = rightDown = middleDown = shiftDown = false;
}

void cControls::RemoveCallbacks()
{
    NetworkTimerServer.RemoveCallbacks(this);
    callbackRegistered = false;
}

bool cControls::IsShiftDown() { return GetAsyncKeyState(VK_LSHIFT) != 0 || GetAsyncKeyState(VK_RSHIFT) != 0; }

void cControls::OnWindowMessage(UINT message, WPARAM wParam)
{
    if (!callbackRegistered)
    {
        NetworkTimerServer.AddTimer(kCursorSlot, this, &cControls::UpdateCursor);
        callbackRegistered = true;
    }
    switch (message)
    {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (wParam == VK_SHIFT)
            shiftDown = true;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (wParam == VK_SHIFT)
            shiftDown = false;
        break;
    case WM_MOUSEMOVE: UpdateCursor(); break;
    // A double click's second press arrives as its own message; the GUI
    // sees it as one more press.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: Button(+1, kLeftButtonKey, leftDown); break;
    case WM_LBUTTONUP: Button(-1, kLeftButtonKey, leftDown); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: Button(+1, kRightButtonKey, rightDown); break;
    case WM_RBUTTONUP: Button(-1, kRightButtonKey, rightDown); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: Button(+1, kMiddleButtonKey, middleDown); break;
    case WM_MBUTTONUP: Button(-1, kMiddleButtonKey, middleDown); break;
    default: break;
    }
}

void cControls::Button(int delta, UINT key, bool& down)
{
    CaptureStep(delta);
    if (cGame* game = cGame::Existing())
    {
        if (delta > 0)
            game->GetGui().PressKey(key);
        else
            game->GetGui().PressKeyOnce(key);
    }
    down = delta > 0;
}

void cControls::CaptureStep(int delta)
{
    // Not clamped: an up without its down leaves -1, and the next down then
    // releases the capture instead of taking it.
    captureCount += delta;
    if (captureCount == 0)
        ReleaseCapture();
    else if (captureCount == 1 && m_Viewport)
        SetCapture(m_Viewport->GetSafeHwnd());
}

uint32_t cControls::UpdateCursor(int)
{
    POINT cursor;
    GetCursorPos(&cursor);
    cGame* game = cGame::Existing();
    const CWinApp* app = AfxGetApp();
    if (!app || !app->GetMainWnd() || (game && game->GetFullScreen()))
        UpdateFullScreenCursor(cursor);
    else
        UpdateWindowedCursor(cursor);
    if (game)
        game->GetGui().SetMouseLastPosition(cursor.x, cursor.y);
    return 0;
}

void cControls::UpdateFullScreenCursor(POINT cursor)
{
    const cGame* game = cGame::Existing();
    const int width = game ? game->GetGraphics().GetBackBufferWidth() : 0;
    const int height = game ? game->GetGraphics().GetBackBufferHeight() : 0;
    if (width <= 0 || height <= 0)
        return;
    cursorX = static_cast<float>(cursor.x) * (kVirtualWidth / static_cast<float>(width));
    cursorY = static_cast<float>(cursor.y) * (kVirtualHeight / static_cast<float>(height));
}

bool cControls::ViewToVirtualScreen(const CWnd& view, POINT pixel, float& x, float& y)
{
    RECT client;
    view.GetClientRect(&client);
    if (client.right <= 0 || client.bottom <= 0)
        return false;
    x = static_cast<float>(pixel.x) * kVirtualWidth / static_cast<float>(client.right);
    y = static_cast<float>(pixel.y) * kVirtualHeight / static_cast<float>(client.bottom);
    return true;
}

void cControls::UpdateWindowedCursor(POINT cursor)
{
    if (!m_Viewport)
        return;
    RECT window;
    m_Viewport->GetWindowRect(&window);
    if (!ViewToVirtualScreen(*m_Viewport, POINT{cursor.x - window.left, cursor.y - window.top}, cursorX, cursorY))
        return;
    // Upper bound first, as the GUI has always clamped.
    cursorX = std::max(std::min(cursorX, kVirtualWidth - 1.0f), 0.0f);
    cursorY = std::max(std::min(cursorY, kVirtualHeight - 1.0f), 0.0f);
}
