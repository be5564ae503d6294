// cMainViewport: the game screen that shows the world. It keeps the two
// picks every order and selection of the in-game screen relies on: the
// ground point and the entity under the cursor, refreshed ten times a
// second while the screen is shown. The entity pick forgets an entity the
// moment it leaves the world, so no pick ever points at a removed entity.
// While shown it is the editor tools' view of the cursor (cViewportPick).
//
// It also owns the game's camera input: hot keys turn, pitch and zoom the
// camera, the wheel and mouse drags move it (MainViewportCamera.cpp), the
// cursor at a screen edge scrolls it, and a few keys work anywhere in
// play: pause, screenshot, chat, the editor switch and the debug kills
// (MainViewportKeys.cpp).
#pragma once

#include "Common/Math/Vector.h"
#include "Game/App/Input/ViewportPick.h"
#include "Game/Screens/Dialog.h"
#include "Game/Screens/ScreenNames.h"

#include <cstdint>

class cCamera;
class cEntity;
class cNamedObject;
class cObject;
class cRootEntityCollection;
class cWorld;

class cMainViewport : public cDialog, public cViewportPick
{
public:
    static constexpr const char* kName = ScreenNames::kGameViewport;
    // The full-screen control that takes the mouse over the world.
    static constexpr const char* kBackground = "Background";
    // The picks: slot 17 of the visual timer server, every 100 ms.
    static constexpr int kPickSlot = 17;
    // The entity search covers this far around the ground point, in x and y.
    static constexpr float kPickReach = 2.0f;
    // Edge scrolling: slot 20 of the visual timer server, every 10 ms.
    static constexpr int kEdgeScrollSlot = 20;
    static constexpr float kTurnSpeed = 0.8f;
    static constexpr float kZoomOutFactor = 1.02f;
    static constexpr float kZoomInFactor = 1.0f / 1.02f;
    // One step of the wheel or a zoom drag brings the camera this much closer.
    static constexpr float kCloserStep = 0.99f;
    // Wheel units to steps: -2/9 a unit, 26 steps a notch of 120.
    static constexpr double kWheelSteps = -2.0 / 9.0;
    static constexpr float kZoomDragTurn = 0.3f;
    static constexpr const char* kScreenshotFormat = "ScreenShot%03d.tga";

    cMainViewport();
    ~cMainViewport() override;

    // cViewportPick: no point while the pick ray misses the ground.
    bool GetPickedPoint(tVec3<float>& point) const override;
    cNamedObject* GetPickedEntity() const override;
    void SetPickedPoint(const tVec3<float>& point) override { m_PickedPoint = point; }
    virtual tVec3<float>& PickedPointRef() { return m_PickedPoint; }
    virtual void SetPickedEntity(cEntity* entity) { m_PickedEntity = entity; }
    virtual cEntity*& PickedEntityRef() { return m_PickedEntity; }

    void OnActivateTrack();
    void OnDeActivateTrack();
    // Both picks at the GUI cursor.
    uint32_t UpdatePick(int slot);
    // The ground point under the cursor (zero when nothing is hit).
    void PickGround();
    // The entity under a GUI point among those near the ground pick; null when none.
    cEntity* PickEntity(float x, float y) const;
    // Forgets the picked entity whenever an entity leaves the world.
    void WatchEntities();
    // The world goes: its collection is no longer watched, nothing is picked.
    void ForgetWorld();

    virtual void SetEdgeScrollSpeed(float speed) { m_EdgeScrollSpeed = speed; }
    virtual float& EdgeScrollSpeedRef() { return m_EdgeScrollSpeed; }

    // ---------------------------------------------------------- camera (MainViewportCamera.cpp)
    // The held keys: -1 or +1.
    void Rotate(uint32_t direction);
    void Pitch(uint32_t direction);
    void Zoom(uint32_t direction);
    // The wheel's turn this frame moves the camera's distance target.
    void OnWheel();
    // Drags with the mouse: the left or middle button turns and pitches,
    // the right button zooms and turns. Each step moves the camera by the
    // cursor's movement and puts the cursor back where the drag began.
    // The view's own "Background" takes them whenever no screen over it
    // does; the in-game screen hands them on with Ctrl held.
    void BeginCameraDrag();
    void RotateDrag();
    void ZoomDrag();
    void EndCameraDrag();
    uint32_t EdgeScroll(int slot);

    // ---------------------------------------------------------- the scene (MainViewportScene.cpp)
    // The screen's scene control draws the world's scene between two hooks:
    // before it the ground changed since the last frame is rebuilt; after it
    // come the world's drawings that are no part of the scene, the map's
    // edges and, on the third frame since the screen was shown or play
    // started, the lifting of the level's black veil.
    static constexpr const char* kMainScene = "MainScene";
    static constexpr int kVeilFrame = 2;
    static constexpr float kVeilSpeed = 0.03f;
    void BeforeSceneRender();
    void AfterSceneRender();
    // Play starts: the veil lifts again from the third frame.
    void RestartFrameCount() { m_FrameCount = 0; }
    int GetFrameCount() const { return m_FrameCount; }
    // The world's part of the two hooks, in their order: the camera fitted
    // to the back buffer and the ground rebuilt; then the ground's overlay,
    // the particles (in play), the marks (in play), the weather, the
    // selection's discs and markers, each entity's own drawing (its label)
    // and the live effects.
    static void PrepareWorldScene();
    static void DrawWorldOverScene();
    // The camera of the world's scene; null without a world.
    static cCamera* WorldCamera();
    // A flat quad at height 0 between two corners, seen through that camera
    // over whatever the scene drew (ground above height 0 does not hide it).
    static void DrawGroundQuad(const tVec2& a, const tVec2& b, uint32_t colour);
    // With the world's DrawBorder: four strips of BorderWidth along the
    // map's sides, on the ground.
    void DrawMapBorder();
    // Walls of the world's PanelColor along the map's edges, while the eye
    // is over the map.
    void DrawEdgeWalls();

    // ---------------------------------------------------------- keys (MainViewportKeys.cpp)
    // The next free "ScreenShot%03d.tga" in the working folder; numbers
    // already taken are skipped, a failed write is logged.
    void SaveScreenshot();
    void TogglePause();
    // Debug kills (DebugMode, single player): the enemy's squads, or the one selected squad.
    void KillAllSquads();
    void KillSelectedSquad();
    // A network game's chat opens or closes; in single player the please-wait veil shows.
    void OpenChat();
    // DebugMode, with a world: play goes to the editor, any other state to play.
    void ToggleEditor();
    // Shows the main frame's profiler window when hidden, hides it when shown.
    void ToggleProfilerWindow();

private:
    void OnEntitiesChanged(cObject* notification);
    void StopWatching();
    void BindCameraInput();
    void BindKeys();
    // Shown: the world comes up behind the black veil, lifted from the third frame.
    void DropLevelVeil();
    void LiftLevelVeil();
    // Gone: the letterbox's bars at once, and the game's covered phase.
    void LetCoversGo();
    // The cursor's movement since the last drag step, inverted as the
    // options say; false when it did not move. The budget pays for it.
    bool TakeDragStep(float& dx, float& dy);
    void PutCursorBack();
    void KillSquadMembers(cNamedObject& squad);

    tVec3<float> m_PickedPoint = {0, 0, 0};
    bool m_PickHit = false;
    cEntity* m_PickedEntity = nullptr;
    // The collection the viewport watches; null while it watches none.
    cRootEntityCollection* m_Watched = nullptr;
    float m_DragLastX = 0, m_DragLastY = 0;
    float m_DragBudget = 0;
    float m_EdgeScrollSpeed = 0.01f;
    int m_NextScreenshot = 0;
    // Scene frames since the screen was shown or play started.
    int m_FrameCount = 0;
};
