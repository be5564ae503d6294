#include "Game/App/GameObject/BasicGui.h"

#include "Common/Scene/Scene.h"
#include "Common/System/Text.h"
#include "Common/Win32/DebugOverlay.h"
#include "Common/Win32/GfxApi.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/GameGraphics.h"
#include "Game/App/Input/Mouse.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Screens/MainViewport.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/WindowMessages.h"

#include <algorithm>

namespace
{
// The depth and stencil a cleared frame starts from.
constexpr float kFarDepth = 1.0f;
constexpr uint32_t kClearStencil = 0;
// Tall enough that no overlay line is cut.
constexpr float kOverlayMaxHeight = 10000.0f;
// The scene's models submit their render passes.
constexpr int kSubmitPasses = 0;

void ClearFrame(DWORD colour)
{
    cGfxApi::Clear(0, nullptr, uint32_t(cGfxApi::GetClearFlags()), colour, kFarDepth, kClearStencil);
}
} // namespace

void cBasicGui::Render()
{
    cScene* scene = m_MainScene ? m_MainScene->GetScene() : nullptr;
    if (!scene)
    {
        ClearFrame(kBackgroundColour);
        return;
    }
    // As the game view's scene control draws: its hooks around the scene
    // prepared, its rectangle cleared, then rendered without clears of its own.
    cMainViewport::PrepareWorldScene();
    scene->Prepare(kSubmitPasses);
    ClearFrame(kSceneBackgroundColour);
    scene->Render(false, false, false, 0, kFarDepth, kClearStencil);
    cMainViewport::DrawWorldOverScene();
}

void cBasicGui::CreateTextRenderer(const char* fontFile)
{
    delete g_Text;
    g_Text = new cText(fontFile);
}

void cBasicGui::DrawDebugOverlay(const tArray<cDebugOverlayLine>& lines)
{
    if (!g_Text)
        return;
    g_Text->SetFont(cDebugOverlay::kFont);
    g_Text->color = cDebugOverlay::kColour;
    g_Text->wrapWidth = float(cDebugOverlay::kLayoutWidth);
    for (const cDebugOverlayLine& line : lines)
        g_Text->Format(line.text, line.x, line.y, false, false, 0, kOverlayMaxHeight);
}

cBasicGui::cPressedKey* cBasicGui::FindKey(UINT virtualKey)
{
    for (cPressedKey& entry : m_PressedKeys)
        if (entry.key == virtualKey)
            return &entry;
    return nullptr;
}

void cBasicGui::PressKey(UINT virtualKey)
{
    if (cPressedKey* entry = FindKey(virtualKey))
        entry->held = true;
    else
        m_PressedKeys.push_back({virtualKey, true});
}

void cBasicGui::PressKeyOnce(UINT virtualKey)
{
    // A released key stays in the list for one frame so that a quick tap is seen.
    if (cPressedKey* entry = FindKey(virtualKey))
        entry->held = false;
    else
        m_PressedKeys.push_back({virtualKey, false});
}

void cBasicGui::UpdatePressedKeys()
{
    m_PressedKeys.erase(std::remove_if(m_PressedKeys.begin(), m_PressedKeys.end(),
                                       [](const cPressedKey& entry) { return !entry.held; }),
                        m_PressedKeys.end());
    m_TypedChar = 0;
}

void cBasicGui::ReleaseHeldButtons()
{
    bool released = false;
    for (const int button : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON})
    {
        if (!GetAsyncKeyState(button))
            continue;
        SetKeyState(button, false);
        PressKeyOnce(UINT(button));
        released = true;
    }
    if (!released)
        return;
    // The screens hear of the release now, with the cursor where it was let
    // go: left to the next frame it would come with wherever the cursor is
    // when the player returns, and a drag would jump there first.
    Update();
    UpdatePressedKeys();
}

void cBasicGui::SetScreenActive(const char* name, bool active)
{
    const bool changed = active ? m_ActiveScreens.insert(name).second : m_ActiveScreens.erase(name) > 0;
    if (changed && onEditorScreen && std::string(name) == "Editor")
        onEditorScreen(active);
}

void cBasicGui::ResetCovers()
{
    m_CoverFadeSpeed = 0.0f;
    m_CoverTarget = 0.0f;
    m_CoverCurrent = 0.0f;
    m_CoverMessage.Empty();
}

void cBasicGui::DrawCursor()
{
    if (cMouse* mouse = cMouse::Existing())
        mouse->DrawCursor();
}

void cBasicGui::SetMouseLastPosition(int x, int y)
{
    m_MouseLast = {x, y};
    if (cMouse* mouse = cMouse::Existing())
        mouse->SetLastPosition(x, y);
}

void cBasicGui::SetMouseFullScreen(int width, int height) { cMouse::Instance().SetFullScreen(width, height); }

void cBasicGui::SetCursorSuppressed(bool suppressed)
{
    m_CursorSuppressed = suppressed;
    if (cMouse* mouse = cMouse::Existing())
        mouse->SetCursorSuppressed(suppressed);
}

void cBasicGui::CreateMouse(bool fullScreen)
{
    cMouse& mouse = cMouse::Instance();
    mouse.LoadCursors();
    if (fullScreen)
    {
        const cGame* game = cGame::Existing();
        if (game)
            mouse.SetFullScreen(game->GetGraphics().GetBackBufferWidth(), game->GetGraphics().GetBackBufferHeight());
    }
}

void cBasicGui::StartLoadingScreen()
{
    m_Range = 0.0f;
    m_Steps = 0;
    m_StepsDone = 0;
}

void cBasicGui::SetLoadingRange(float range, int steps)
{
    m_RangeBase = m_Progress;
    m_Range = range;
    m_Steps = steps;
    m_StepsDone = 0;
}

void cBasicGui::EndLoadingRange()
{
    m_RangeBase += m_Range;
    m_Range = 0.0f;
    m_Steps = 0;
    m_StepsDone = 0;
    SetLoadingProgress(m_RangeBase);
}

void cBasicGui::StepLoading()
{
    if (m_Range == 0.0f || m_Steps <= 0)
        return;
    ++m_StepsDone;
    SetLoadingProgress(m_RangeBase + m_Range * std::min(1.0f, float(m_StepsDone) / float(m_Steps)));
}
