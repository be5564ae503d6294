/*
 * Joins the in-game map to the running game: the map asks here for world, squad, beacon and camera
 * data, and sends its drawing and orders back through the same object. The world is looked up
 * again on each call and not stored, so a level change leaves no stale pointer here, and a missing
 * world gives zeros, empty lists or false. What the host does keep between calls is its pictures
 * and the explored texture. The picture control is likewise found by name each time, since the
 * screen may not be there.
 */
#include "Game/App/Hosts/GameMapHost.h"

#include "Common/Math/Line3.h"
#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismImage.h"
#include "Common/Prism/PrismImages.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Scene/Camera.h"
#include "Common/Win32/Drawing/Image3d.h"
#include "Common/Win32/Drawing/ImmediateDrawing.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/ScreenQuad.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/FOWBeacon.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadProps.h"
#include "Game/Screens/InGameMap.h"
#include "Game/Screens/InGameScreen.h"
#include "Game/Screens/MainViewport.h"
#include "Platform/Win32/SystemClock.h"

#include <cmath>

namespace
{
constexpr const char* kMapStaticFogName = "StaticFOWMap";
constexpr const char* kMapWaypointImage = "gfx/interface/ingame/waypoint.tga";

cWorldScene* MapScene()
{
    cWorld* world = cGame::ExistingWorld();
    return world ? world->GetScene() : nullptr;
}

// Null when the world, its set of terrain maps or the named map is missing, so callers need a
// single test.
const cWorldTerrainMap* MapStaticFog()
{
    cWorld* world = cGame::ExistingWorld();
    cWorldTerrainMaps* maps = world ? world->GetTerrainMaps() : nullptr;
    return maps ? maps->FindMap(kMapStaticFogName) : nullptr;
}

// Turns reference-screen units into device pixels, each axis by its own scale: with scales 1.5 and
// 2, the point (100, 40) becomes (150, 80).
tVec2 MapScaled(float x, float y)
{
    const cGfxReferenceScale& scale = cGfxApi::GetReferenceScale();
    return {x * scale.scaleX, y * scale.scaleY};
}
} // namespace

cGameMapHost::cGameMapHost(cInGameScreen& screen) : m_Screen(screen) {}

// The picture goes through ReleasePicture because the screen's control may still show it; the
// waypoint image is drawn directly and sits in no control.
cGameMapHost::~cGameMapHost()
{
    ReleasePicture();
    ReleaseGuiImage(m_Waypoint);
}

// ------------------------------------------------------------------ world

bool cGameMapHost::HasWorld() const { return cGame::ExistingWorld() != nullptr; }

float cGameMapHost::GetWorldWidth() const { return HasWorld() ? cGame::ExistingWorld()->GetWidth() : 0.0f; }

float cGameMapHost::GetWorldLength() const { return HasWorld() ? cGame::ExistingWorld()->GetLength() : 0.0f; }

CString cGameMapHost::GetMapName() const { return HasWorld() ? cGame::ExistingWorld()->GetMapName() : CString(); }

tVec3<float> cGameMapHost::GetNorthDirection() const
{
    return HasWorld() ? cGame::ExistingWorld()->GetNorthDirection() : tVec3<float>{0, 0, 0};
}

bool cGameMapHost::IsFOWEnabled() const { return HasWorld() && cGame::ExistingWorld()->GetFOWEnabled(); }

bool cGameMapHost::IsEmperorMode() const { return HasWorld() && cGame::ExistingWorld()->GetEmperorMode(); }

// Side 0 also stands for "no game", so the answer alone does not tell the two apart.
int cGameMapHost::GetLocalSide() const
{
    const cGame* game = cGame::Existing();
    return game ? game->GetLocalSide() : 0;
}

bool cGameMapHost::HasStaticFogMap() const { return MapStaticFog() != nullptr; }

// Cells outside the map read as 0 like a missing map, so a caller may step over the edge: with 64
// columns, x may run from 0 to 63, and 64 gives 0.
int cGameMapHost::GetStaticFog(int x, int y) const
{
    const cWorldTerrainMap* map = MapStaticFog();
    if (!map || x < 0 || y < 0 || x >= map->GetColumns() || y >= map->GetRows())
        return 0;
    return map->GetCell(x, y);
}

// Takes a snapshot by value, so the map can go on using the list without touching the squads
// again.
void cGameMapHost::GetSquads(std::vector<cMapSquad>& result) const
{
    result.clear();
    cWorld* world = cGame::ExistingWorld();
    if (!world)
        return;
    const cWorldEntities& entities = world->GetServices().GetEntities();
    // Read once before the walk, so that every squad is tested against the same side.
    const int side = GetLocalSide();
    // One walk of the collection: a lookup by position walks it from its start.
    cSquadCollection::iterator it(world->GetEntities().GetSquads());
    while (it.Next())
    {
        const auto* squad = ObjectCast<cSquad>(it.GetValue());
        if (!squad)
            continue;
        cMapSquad shown;
        shown.position = squad->GetPos();
        const auto* props = ObjectCast<cSquadProps>(squad->GetProps());
        // A squad without squad props is still listed, with no sight of its own.
        shown.rangeOfVision = props ? props->GetRangeOfVision() : 0.0f;
        shown.owner = squad->GetOwner();
        // A squad whose control is to be enabled automatically counts as controlled even while the
        // plain flag is off.
        shown.controlled = squad->GetPlayerControlEnabled() || squad->GetAutoEnablePlayerControl();
        shown.anyMemberAlive = entities.IsAlive(*squad);
        shown.hidden = squad->GetHided();
        shown.seen = squad->IsSeenBySide(side);
        result.push_back(shown);
    }
}

// The list is emptied before the world is looked for, so a caller reusing its vector sees no
// beacons left over from an earlier world.
void cGameMapHost::GetBeacons(std::vector<cMapBeacon>& result) const
{
    result.clear();
    cWorld* world = cGame::ExistingWorld();
    if (!world)
        return;
    const cFOWBeaconCollection& beacons = world->GetEntities().GetFOWBeacons();
    for (int i = 0; i < beacons.GetCount(); ++i)
    {
        const auto* beacon = ObjectCast<cFOWBeacon>(beacons.GetAt(i));
        if (beacon)
            result.push_back({beacon->GetPos(), beacon->GetRange(), beacon->GetActive(), beacon->GetMiniMapMark(),
                              uint32_t(beacon->GetChangeTime())});
    }
}

uint32_t cGameMapHost::GetClockMs() const { return GetSystemClock().GetMilliseconds(); }

// ------------------------------------------------------------------ camera

tVec3<float> cGameMapHost::GetCameraTarget() const
{
    cWorldScene* scene = MapScene();
    cCamera* camera = scene ? scene->GetCamera() : nullptr;
    return camera ? camera->GetTarget() : tVec3<float>{0, 0, 0};
}

tVec3<float> cGameMapHost::GetCameraEye() const
{
    cWorldScene* scene = MapScene();
    cCamera* camera = scene ? scene->GetCamera() : nullptr;
    return camera ? camera->GetEye() : tVec3<float>{0, 0, 0};
}

// The corners run around the screen from (0, 0), in reference units, so neighbouring entries share
// a screen edge. Only directions are returned; the caller takes the starting point from
// GetCameraEye. Without a scene all four are zero vectors, which point nowhere and must not be
// divided by.
void cGameMapHost::GetFrustumEdges(tVec3<float> edges[4]) const
{
    cWorldScene* scene = MapScene();
    const float corners[4][2] = {{0, 0},
                                 {ReferenceScreen::kWidth, 0},
                                 {ReferenceScreen::kWidth, ReferenceScreen::kHeight},
                                 {0, ReferenceScreen::kHeight}};
    for (int i = 0; i < 4; ++i)
        edges[i] = scene ? scene->GetPickRay(corners[i][0], corners[i][1]).direction : tVec3<float>{0, 0, 0};
}

float cGameMapHost::GetGroundHeight(float x, float y) const
{
    cWorld* world = cGame::ExistingWorld();
    const cWorldHeightServer* heights = world ? world->GetHeightServer() : nullptr;
    return heights ? heights->GetHeight(x, y) : 0.0f;
}

void cGameMapHost::SetCameraPosTarget(const tVec3<float>& point)
{
    cWorld* world = cGame::ExistingWorld();
    // The world may be run by another kind of camera controller; the cast then gives null and the
    // request is dropped.
    if (auto* camera = world ? dynamic_cast<cCameraController*>(world->GetCameraController()) : nullptr)
        camera->SetPosTarget(point);
}

void cGameMapHost::OrderAt(const tVec3<float>& point)
{
    if (cMainViewport* view = m_Screen.GetViewport())
    {
        // The pick is stored before the button events are fired, so that their handlers find this
        // point. The entity is cleared too, or one picked earlier in the view could turn a ground
        // order into an order on that entity.
        view->SetPickedPoint(point);
        view->SetPickedEntity(nullptr);
    }
    cPrismScreen* screen = cDialog::FindGuiScreen(cInGameScreen::kName);
    cPrismControl* background = screen ? screen->FindControl(cInGameScreen::kBackground) : nullptr;
    if (!background)
        return;
    // Press and release go out as a pair, so the control is not left with a button held down.
    background->FireEvent(kGuiRightPressed);
    background->FireEvent(kGuiRightReleased);
}

void cGameMapHost::GetCursor(float& x, float& y) const
{
    const cPrismCursor cursor = cPrism::GetCursor();
    x = cursor.x;
    y = cursor.y;
}

// ------------------------------------------------------------------ the picture control

cPrismImage* cGameMapHost::FindPicture() const
{
    cPrismScreen* screen = cDialog::FindGuiScreen(cInGameScreen::kName);
    return screen ? dynamic_cast<cPrismImage*>(screen->FindControl(cInGameScreen::kMapImage)) : nullptr;
}

// The old picture goes first, so at most one reference is held. If loading gives nothing, the
// control is handed null, the result is false and width and height keep the caller's values. A
// missing control does not fail the call: the size is still reported.
bool cGameMapHost::ShowPicture(const CString& name, float& width, float& height)
{
    ReleasePicture();
    m_Picture = GetGamePicture(name);
    if (cPrismImage* picture = FindPicture())
        picture->SetPicture(m_Picture);
    if (!m_Picture)
        return false;
    width = float(m_Picture->GetWidth());
    height = float(m_Picture->GetHeight());
    return true;
}

void cGameMapHost::ReleasePicture()
{
    if (!m_Picture)
        return;
    // The control lets go of the image before the reference is dropped, as it would otherwise be
    // left pointing at an image that may be gone. Clearing the member afterwards makes a second
    // call harmless.
    if (cPrismImage* picture = FindPicture())
        picture->SetPicture(nullptr);
    ReleaseGuiImage(m_Picture);
    m_Picture = nullptr;
}

void cGameMapHost::MovePicture(float x, float y)
{
    if (cPrismImage* picture = FindPicture())
        picture->SetPosition(x, y);
}

// ------------------------------------------------------------------ the explored texture

void cGameMapHost::CreateExplored() { m_Explored.Create(); }

bool cGameMapHost::HasExplored() const { return m_Explored.Exists(); }

void cGameMapHost::ReleaseExplored() { m_Explored.Release(); }

bool cGameMapHost::BeginExplored() { return m_Explored.Begin(); }

void cGameMapHost::DrawFogMask(const std::vector<uint32_t>& pixels) { m_Explored.DrawFogMask(pixels); }

void cGameMapHost::DrawExploredCircle(float x, float y, float radius, int alpha)
{
    m_Explored.DrawCircle(x, y, radius, alpha);
}

void cGameMapHost::EndExplored() { m_Explored.End(); }

// ------------------------------------------------------------------ the map window

void cGameMapHost::ClipToWindow(float x, float y, float width, float height)
{
    // Both corners are scaled and the size is taken from their difference: x 10 and width 100 at a
    // scale of 1.5 give 15 and 165, so a viewport 150 pixels wide. The viewport stays set until
    // RestoreViewport, which has to follow once the window's contents are drawn.
    const tVec2 from = MapScaled(x, y);
    const tVec2 to = MapScaled(x + width, y + height);
    D3DVIEWPORT8 viewport = {uint32_t(std::lround(from.x)), uint32_t(std::lround(from.y)),
                             uint32_t(std::lround(to.x - from.x)), uint32_t(std::lround(to.y - from.y)), 0.0f, 1.0f};
    cGfxApi::SetViewport(viewport);
}

void cGameMapHost::RestoreViewport() { cGfxApi::RestoreViewport(); }

void cGameMapHost::DrawExploredOverlay(float x, float y, float width, float height, int alpha)
{
    // DrawOver takes two opposite corners in device pixels, not a corner and a size.
    const tVec2 from = MapScaled(x, y);
    const tVec2 to = MapScaled(x + width, y + height);
    m_Explored.DrawOver(from.x, from.y, to.x, to.y, alpha);
}

void cGameMapHost::DrawWaypointMark(float x, float y)
{
    if (!m_WaypointLoaded)
    {
        // Set before the load, so a picture that cannot be had is asked for once and not again in
        // each frame; the mark is then left out.
        m_WaypointLoaded = true;
        m_Waypoint = GetGamePicture(kMapWaypointImage);
    }
    if (m_Waypoint)
        cGfxApi::DrawImage(m_Waypoint, x, y, cInGameMap::kWhite);
}

void cGameMapHost::FillSquares(float side, const std::vector<cScreenSquare>& squares)
{
    FillScreenSquaresBlended(side, squares);
}

void cGameMapHost::DrawLine(float x0, float y0, float x1, float y1, uint32_t argb)
{
    DrawScreenLine({x0, y0}, {x1, y1}, argb);
}
