// The in-game map's host in the game: the running world (its size, map
// picture, fog maps, squads and beacons), the world's camera, the in-game
// screen's "MapImage" control and game view, and the device: the explored
// area is a 256 x 256 texture drawn into as a render target.
//
// The host lives as long as the in-game screen and reaches whichever world
// the game runs now; without one it answers "no world".
#pragma once

#include "Game/App/Hosts/ExploredTexture.h"
#include "Game/Screens/InGameMapHost.h"

#include <memory>

class cImage3d;
class cInGameScreen;
class cPrismImage;
class cWorld;

class cGameMapHost : public iInGameMapHost
{
public:
    explicit cGameMapHost(cInGameScreen& screen);
    ~cGameMapHost() override;
    cGameMapHost(const cGameMapHost&) = delete;
    cGameMapHost& operator=(const cGameMapHost&) = delete;

    bool HasWorld() const override;
    float GetWorldWidth() const override;
    float GetWorldLength() const override;
    CString GetMapName() const override;
    tVec3<float> GetNorthDirection() const override;
    bool IsFOWEnabled() const override;
    bool IsEmperorMode() const override;
    int GetLocalSide() const override;
    bool HasStaticFogMap() const override;
    int GetStaticFog(int x, int y) const override;
    void GetSquads(std::vector<cMapSquad>& squads) const override;
    void GetBeacons(std::vector<cMapBeacon>& beacons) const override;
    // The clock the beacons stamp their activation with.
    uint32_t GetClockMs() const override;

    tVec3<float> GetCameraTarget() const override;
    tVec3<float> GetCameraEye() const override;
    // The pick rays through the corners of the screen.
    void GetFrustumEdges(tVec3<float> edges[4]) const override;
    float GetGroundHeight(float x, float y) const override;
    void SetCameraPosTarget(const tVec3<float>& point) override;
    // The game view's pick becomes the point (no entity), then the right
    // button's press and release reach the in-game screen's "Background"
    // as a click on the ground there would.
    void OrderAt(const tVec3<float>& point) override;
    void GetCursor(float& x, float& y) const override;

    bool ShowPicture(const CString& name, float& width, float& height) override;
    void ReleasePicture() override;
    void MovePicture(float x, float y) override;

    void CreateExplored() override;
    bool HasExplored() const override;
    void ReleaseExplored() override;
    bool BeginExplored() override;
    void DrawFogMask(const std::vector<uint32_t>& pixels) override;
    void DrawExploredCircle(float x, float y, float radius, int alpha) override;
    void EndExplored() override;
    void ClipToWindow(float x, float y, float width, float height) override;
    void RestoreViewport() override;
    void DrawExploredOverlay(float x, float y, float width, float height, int alpha) override;
    void DrawWaypointMark(float x, float y) override;
    void FillSquares(float side, const std::vector<cScreenSquare>& squares) override;
    void DrawLine(float x0, float y0, float x1, float y1, uint32_t argb) override;

private:
    cPrismImage* FindPicture() const;

    cInGameScreen& m_Screen;
    // The level's map picture, one reference held while it shows.
    cImage3d* m_Picture = nullptr;
    // Loaded when the first beacon mark shows.
    cImage3d* m_Waypoint = nullptr;
    bool m_WaypointLoaded = false;
    cExploredTexture m_Explored;
};
