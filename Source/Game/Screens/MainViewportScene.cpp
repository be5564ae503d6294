// The game view's scene hooks: what is done before the world's scene draws
// and what is drawn over it (the world's own drawings, the border strips of
// the map and the walls along its edges, in the world's own space), and the
// level's black veil: dropped as the view is shown, lifted from its third
// frame; as the view goes, the letterbox and the game's covers go with it.
#include "Game/Screens/MainViewport.h"

#include "Common/Math/Matrix.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/PredefinedPasses.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/ScreenPrimitives.h"
#include "Common/Scene/Screen.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Effects/EffectServerCollection.h"
#include "Game/Effects/MarkEffectServer.h"
#include "Game/Effects/ParticleSystemCollection.h"
#include "Game/Entities/Entity.h"
#include "Game/Screens/FullScreenCover.h"
#include "Game/Screens/ScreenCover.h"
#include "Game/Screens/WideScreenCover.h"
#include "Game/Terrain/HeightMapMesh.h"
#include "Game/Terrain/LandscapeOverlay.h"
#include "Game/Terrain/TerrainQuads.h"

#include <bit>
#include <vector>

namespace
{
constexpr uint32_t kMapBorderColour = 0xF0808080;
constexpr float kEdgeWallBottom = -30.0f;
constexpr float kEdgeWallTop = 1000.0f;

cCamera* SceneCamera(cWorld& world)
{
    cWorldScene* scene = world.GetScene();
    return scene ? scene->GetCamera() : nullptr;
}

// The world's own space seen through the camera, with an untextured pass.
void BeginWorldQuads(cCamera& camera, ePredefinedPass pass = ePredefinedBlendedDiffuse)
{
    cGfxApi::SetTransform(D3DTS_WORLDMATRIX(0), std::bit_cast<D3DMATRIX>(IdentityMatrix4));
    cGfxApi::SetTransform(D3DTS_VIEW, std::bit_cast<D3DMATRIX>(camera.GetViewMatrix()));
    PredefinedPass(pass).Apply();
}

void DrawGroundStrip(float x0, float y0, float x1, float y1, uint32_t colour = kMapBorderColour)
{
    const WorldColorVertex strip[4] = {{x0, y0, 0, colour}, {x1, y0, 0, colour}, {x0, y1, 0, colour}, {x1, y1, 0, colour}};
    DrawWorldQuad(strip);
}

void DrawWall(float x0, float y0, float x1, float y1, uint32_t colour)
{
    const WorldColorVertex strip[4] = {{x0, y0, kEdgeWallBottom, colour},
                                       {x1, y1, kEdgeWallBottom, colour},
                                       {x0, y0, kEdgeWallTop, colour},
                                       {x1, y1, kEdgeWallTop, colour}};
    DrawWorldQuad(strip);
}
// The world's landscape mesh, once it is the drawn one.
cHeightMapMeshServer* SceneLandscape(cWorld& world)
{
    return dynamic_cast<cHeightMapMeshServer*>(world.GetLandscapeMesh());
}

bool ScenePlaying()
{
    const cGame* game = cGame::Existing();
    return game && game->GetState() == cGame::ePlay;
}

// The view's rectangle is the whole back buffer, which a device reset may
// have resized since the camera took it.
void FitSceneCamera(cCamera& camera)
{
    const cScreen whole;
    if (whole.GetRight() == camera.GetRight() && whole.GetBottom() == camera.GetBottom())
        return;
    static_cast<cScreen&>(camera) = whole;
    camera.SetAspectMode(cScreen::kRectangleAspect);
}

// Each placed entity's own drawing over the scene (its name label).
// They are taken in one walk of the collection, into a list kept until the
// collection's content changes: a lookup by position walks it from its
// start, and the walk and the casts cost as much as the drawing of the
// entities out of view.
void DrawSceneEntities(cWorld& world)
{
    static std::vector<cEntity*> drawn;
    static uint64_t drawnGeneration = 0;
    const cRootEntityCollection& entities = world.GetEntities();
    if (entities.GetContentGeneration() != drawnGeneration)
    {
        drawn.clear();
        cRootEntityCollection::iterator it(entities);
        while (it.Next())
            if (cEntity* entity = ObjectCast<cEntity>(it.GetValue()))
                drawn.push_back(entity);
        drawnGeneration = entities.GetContentGeneration();
    }
    for (cEntity* entity : drawn)
        entity->Draw();
}

} // namespace

void cMainViewport::BeforeSceneRender() { PrepareWorldScene(); }

void cMainViewport::AfterSceneRender()
{
    DrawWorldOverScene();
    DrawMapBorder();
    DrawEdgeWalls();
    LiftLevelVeil();
}

void cMainViewport::PrepareWorldScene()
{
    cWorld* world = cGame::ExistingWorld();
    if (!world)
        return;
    if (cCamera* camera = SceneCamera(*world))
        FitSceneCamera(*camera);
    if (cHeightMapMeshServer* landscape = SceneLandscape(*world))
        landscape->RefreshMarked();
}

void cMainViewport::DrawWorldOverScene()
{
    cWorld* world = cGame::ExistingWorld();
    if (!world)
        return;
    cCamera* camera = SceneCamera(*world);
    cHeightMapMeshServer* landscape = SceneLandscape(*world);
    if (landscape && camera)
    {
        cGfxLandscapeOverlayDrawer overlay;
        landscape->DrawOverlay(FrustumSides(*camera), overlay);
    }
    const bool playing = ScenePlaying();
    if (camera && playing)
        cParticleSystemCollection::Instance().DrawAll(*camera);
    if (const cWorldHeightServer* heights = world->GetHeightServer())
        cMarkEffectServer::Instance().Draw({*heights, camera});
    if (cWorldWeather* weather = world->GetWeather())
        weather->Update();
    if (cWorldSelector* selector = world->GetSelector())
        selector->Render();
    DrawSceneEntities(*world);
    cEffectServerCollection::Instance().DrawAll(camera);
}

void cMainViewport::DropLevelVeil()
{
    if (auto* covers = Find<cScreenCover>())
    {
        cFullScreenCover& fade = covers->GetFade();
        fade.SetMessage("");
        fade.SetFadeState(1.0f);
        fade.SetTarget(1.0f);
    }
    m_FrameCount = 0;
}

void cMainViewport::LetCoversGo()
{
    if (auto* covers = Find<cScreenCover>())
    {
        cWideScreenCover& letterbox = covers->GetLetterbox();
        letterbox.SetTarget(0.0f);
        letterbox.SetFadeState(0.0f);
    }
    if (cGame* game = cGame::Existing())
        game->HideCovers();
}

void cMainViewport::LiftLevelVeil()
{
    auto* covers = Find<cScreenCover>();
    if (covers && m_FrameCount == kVeilFrame)
    {
        // Black at once, then clear at the veil's rate unless the game holds the covers.
        cFullScreenCover& fade = covers->GetFade();
        fade.SetFadeState(1.0f);
        fade.SetMessage("");
        fade.SetTarget(1.0f);
        fade.HideMessage();
        fade.SetFadeSpeed(kVeilSpeed);
    }
    ++m_FrameCount;
}

cCamera* cMainViewport::WorldCamera()
{
    cWorld* world = cGame::ExistingWorld();
    return world ? SceneCamera(*world) : nullptr;
}

void cMainViewport::DrawGroundQuad(const tVec2& a, const tVec2& b, uint32_t colour)
{
    cCamera* camera = WorldCamera();
    if (!camera)
        return;
    // Not depth-tested: the quad lies at height 0, and ground above that
    // height would hide it.
    BeginWorldQuads(*camera, ePredefinedScreen);
    DrawGroundStrip(a.x, a.y, b.x, b.y, colour);
}

void cMainViewport::DrawMapBorder()
{
    cWorld* world = cGame::ExistingWorld();
    cCamera* camera = world ? SceneCamera(*world) : nullptr;
    if (!camera || !world->GetDrawBorder())
        return;
    BeginWorldQuads(*camera);
    const float w = world->GetBorderWidth(), width = world->GetWidth(), length = world->GetLength();
    DrawGroundStrip(0, 0, w, length);
    DrawGroundStrip(width - w, 0, width, length);
    DrawGroundStrip(w, 0, width - w, w);
    DrawGroundStrip(w, length - w, width - w, length);
}

void cMainViewport::DrawEdgeWalls()
{
    cWorld* world = cGame::ExistingWorld();
    cCamera* camera = world ? SceneCamera(*world) : nullptr;
    if (!camera)
        return;
    const float right = world->GetWidth() - 1, far = world->GetLength() - 1;
    const tVec3<float>& eye = camera->GetEye();
    if (eye.x < 0 || eye.y < 0 || eye.x > right || eye.y > far)
        return;
    BeginWorldQuads(*camera);
    const uint32_t colour = world->GetPanelColor();
    DrawWall(0, 0, 0, far, colour);
    DrawWall(right, 0, right, far, colour);
    DrawWall(0, 0, right, 0, colour);
    DrawWall(0, far, right, far, colour);
}
