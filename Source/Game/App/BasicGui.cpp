#include "Game/App/BasicGui.h"

#include "Common/Scene/Camera.h"
#include "Common/Scene/Scene.h"
#include "Common/System/Text.h"
#include "Common/Win32/DebugOverlay.h"
#include "Common/Win32/GfxApi.h"
#include "Game/App/EntityCollection.h"
#include "Game/App/Game.h"
#include "Game/App/GameGraphics.h"
#include "Game/App/Mouse.h"
#include "Game/App/World.h"
#include "Game/App/WorldServices.h"
#include "Game/Effects/EffectServerCollection.h"
#include "Game/Effects/MarkEffectServer.h"
#include "Game/Effects/ParticleSystemCollection.h"
#include "Game/Entities/Entity.h"
#include "Game/Terrain/LandscapeOverlay.h"
#include "Platform/Framework/Input.h"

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

// The running world's landscape mesh, once it is the drawn one.
cHeightMapMeshServer* RunningLandscape()
{
    cWorld* world = cWorld::GetCurrent();
    return world ? dynamic_cast<cHeightMapMeshServer*>(world->GetLandscapeMesh()) : nullptr;
}

void ClearFrame(DWORD colour)
{
    cGfxApi::Clear(0, nullptr, uint32_t(cGfxApi::GetClearFlags()), colour, kFarDepth, kClearStencil);
}

// The view's rectangle is the whole back buffer, which a device reset may
// have resized since the camera took it.
void FitToBackBuffer(cCamera& camera)
{
    const cScreen whole;
    if (whole.GetRight() == camera.GetRight() && whole.GetBottom() == camera.GetBottom())
        return;
    static_cast<cScreen&>(camera) = whole;
    camera.SetAspectMode(cScreen::kRectangleAspect);
}

bool IsGameInPlayState()
{
    const cGame* game = cGame::Existing();
    return game && game->GetState() == cGame::ePlay;
}

// Each placed entity's own drawing over the scene (its name label).
void DrawEntities(cWorld& world)
{
    const cRootEntityCollection& entities = world.GetEntities();
    for (int i = 0; i < entities.GetCount(); ++i)
        if (cEntity* entity = ObjectCast<cEntity>(entities.GetAt(i)))
            entity->Draw();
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
    // As the viewport's scene control draws: prepared, its rectangle
    // cleared, then rendered without clears of its own.
    cCamera* camera = scene->GetCamera();
    if (camera)
        FitToBackBuffer(*camera);
    // The ground changed since the last frame is rebuilt before the scene
    // draws; the colour coder's overlay goes over it afterwards.
    cHeightMapMeshServer* landscape = RunningLandscape();
    if (landscape)
        landscape->RefreshMarked();
    scene->Prepare(kSubmitPasses);
    ClearFrame(kSceneBackgroundColour);
    scene->Render(false, false, false, 0, kFarDepth, kClearStencil);
    if (landscape && camera)
    {
        cGfxLandscapeOverlayDrawer overlay;
        landscape->DrawOverlay(FrustumSides(*camera), overlay);
    }
    cWorld* world = cWorld::GetCurrent();
    // The marks lie on the ground, under the entities; only play shows them.
    if (world && IsGameInPlayState())
        if (const cWorldHeightServer* heights = world->GetHeightServer())
            cMarkEffectServer::Instance().Draw(*heights);
    if (world)
        DrawEntities(*world);
    // The particles over the entities, only while a level is played.
    if (camera && IsGameInPlayState())
        cParticleSystemCollection::Instance().DrawAll(*camera);
    // The shots, tracers and debug rings of the live effects, over the scene.
    cEffectServerCollection::Instance().DrawAll(camera);
    // Rain and fade over everything the scene, the entities and the effects drew.
    if (cWorldWeather* weather = world ? world->GetWeather() : nullptr)
        weather->Update();
    // The selection's discs and the markers, laid on the ground last.
    if (cWorldSelector* selector = world ? world->GetSelector() : nullptr)
        selector->Render();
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

void cBasicGui::StepLoading()
{
    if (m_Range == 0.0f || m_Steps <= 0)
        return;
    ++m_StepsDone;
    SetLoadingProgress(m_RangeBase + m_Range * std::min(1.0f, float(m_StepsDone) / float(m_Steps)));
}
