// What the in-game screen draws over the 3D view before its own controls:
// while the pointer is on the screen the terrain outline and the hover mark
// under the squad it is on, the fire-range circles while a fire command
// waits for its target, the members' places while the right button sets a
// facing, the heard events when the world is in debug mode, the selection
// box and last the markers of unseen fire; and the chat lines that reach
// the screen from the other players.
#include "Game/Screens/InGameScreen.h"

#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismControl.h"
#include "Common/Win32/GfxApi.h"
#include "Game/AI/SoundEvent.h"
#include "Game/AI/SoundEventQueue.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/World/World.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Multiplayer/GameMessageRunner.h"
#include "Game/Screens/MainViewport.h"
#include "Game/Screens/OnScreenMarkers.h"

namespace
{
// Opaque red: the range is meant to be seen over any ground.
constexpr uint32_t kFireRangeColour = 0xFFFF0000;
constexpr float kChatStartX = 20.0f;
constexpr float kChatStartY = 430.0f;
} // namespace

void cInGameScreen::OnAfterRender()
{
    cWorld* world = cGame::ExistingWorld();
    if (!world)
        return;
    if (IsPointerOnScreen())
    {
        DrawTerrainOutline(*world);
        UpdateHoverMark(*world->GetSelector());
    }
    if (m_TargetingMode == eFireTarget)
        DrawFireRanges(*world);
    if (m_FacingDrag)
        PreviewFacing();
    if (world->GetDebugMode())
        DrawHeardEvents(*world);
    DrawSelectionBox();
    m_Markers->UpdateAll();
}

bool cInGameScreen::IsPointerOnScreen() const
{
    const cPrism* root = cPrism::Instance();
    const cPrismControl* hovered = root ? root->GetMouseOver() : nullptr;
    return hovered && &hovered->GetScreen() == GetScreen();
}

void cInGameScreen::UpdateHoverMark(cWorldSelector& selector)
{
    auto* unit = m_Viewport ? ObjectCast<cUnit>(m_Viewport->PickedEntityRef()) : nullptr;
    if (unit)
        selector.SetFocus(unit->HasDeadStatus() ? nullptr : dynamic_cast<cSquad*>(unit->GetSquad()));
    else if (selector.GetFocus())
        selector.SetFocus(nullptr);
}

void cInGameScreen::DrawFireRanges(cWorld& world)
{
    cWorldScene* scene = world.GetScene();
    cCamera* camera = scene ? scene->GetCamera() : nullptr;
    if (!camera)
        return;
    for (cSquad* squad : SelectedSquads())
    {
        tVec3<float> up = {0, 0, 1};
        cGfxApi::DrawCircle(up, squad->GetPos(), *camera, float(squad->GetMaxPrimaryMaxRange()), kFireRangeColour, 0);
    }
}

void cInGameScreen::DrawHeardEvents(cWorld& world)
{
    const cSoundEventQueue* queue = world.GetSoundEventQueue();
    cWorldScene* scene = world.GetScene();
    cCamera* camera = scene ? scene->GetCamera() : nullptr;
    if (!queue || !camera)
        return;
    cCameraDebugCircles circles(*camera);
    for (int i = 0; i < queue->GetCount(); ++i)
        queue->GetAt(i)->DebugDraw(circles);
}

void cInGameScreen::AddChatLine(const CString& line)
{
    const cGame* game = cGame::Existing();
    if (!game || !game->GetMultiplayer())
        return;
    if (m_ChatMessages.size() >= kMaxChatMessages)
        m_ChatMessages.erase(m_ChatMessages.begin());
    m_ChatMessages.push_back({cGameMessageRunner::PlainText(line), kChatStartX, kChatStartY});
}
