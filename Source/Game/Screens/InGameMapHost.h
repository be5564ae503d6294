// What the in-game map (InGameMap.h) asks of the running world, the camera,
// the in-game screen's controls and the device. The game answers through
// its own host; tests record.
#pragma once

#include "Common/Math/Vector.h"
#include "Common/Win32/Drawing/ImmediateDrawing.h"
#include "Platform/Framework/String.h"

#include <cstdint>
#include <vector>

// A squad as the map shows it.
struct cMapSquad
{
    tVec3<float> position;
    float rangeOfVision = 0;
    int owner = 0;
    // PlayerControlEnabled or AutoEnablePlayerControl.
    bool controlled = false;
    bool anyMemberAlive = false;
    bool hidden = false;
    // A member is seen by the local side.
    bool seen = false;
};

// A fog-of-war beacon.
struct cMapBeacon
{
    tVec3<float> position;
    float range = 0;
    bool active = false;
    bool miniMapMark = false;
    // The process clock (milliseconds) when it was activated.
    uint32_t activatedAt = 0;
};

class iInGameMapHost
{
public:
    virtual ~iInGameMapHost() = default;

    // ---------------------------------------------------------- world
    virtual bool HasWorld() const = 0;
    virtual float GetWorldWidth() const = 0;
    virtual float GetWorldLength() const = 0;
    virtual CString GetMapName() const = 0;
    virtual tVec3<float> GetNorthDirection() const = 0;
    virtual bool IsFOWEnabled() const = 0;
    virtual bool IsEmperorMode() const = 0;
    virtual int GetLocalSide() const = 0;
    // The "StaticFOWMap" value at a world point; false without that map.
    // Points off the map read 0.
    virtual bool HasStaticFogMap() const = 0;
    virtual int GetStaticFog(int x, int y) const = 0;
    // The world's squads and beacons, put in place of what the vector held.
    virtual void GetSquads(std::vector<cMapSquad>& squads) const = 0;
    virtual void GetBeacons(std::vector<cMapBeacon>& beacons) const = 0;
    // A monotonic millisecond clock.
    virtual uint32_t GetClockMs() const = 0;

    // ---------------------------------------------------------- camera
    virtual tVec3<float> GetCameraTarget() const = 0;
    virtual tVec3<float> GetCameraEye() const = 0;
    // The four edge directions of the view frustum (where adjacent side
    // planes meet), from the eye.
    virtual void GetFrustumEdges(tVec3<float> edges[4]) const = 0;
    virtual float GetGroundHeight(float x, float y) const = 0;
    virtual void SetCameraPosTarget(const tVec3<float>& point) = 0;
    // The selected squads' order at a ground point, as a right click on
    // the ground gives it.
    virtual void OrderAt(const tVec3<float>& point) = 0;
    // The GUI cursor.
    virtual void GetCursor(float& x, float& y) const = 0;

    // ---------------------------------------------------------- the picture control
    // Shows the map picture of that name in "MapImage" (an empty name: no
    // picture) and answers its size; false when there is no picture.
    virtual bool ShowPicture(const CString& name, float& width, float& height) = 0;
    virtual void ReleasePicture() = 0;
    virtual void MovePicture(float x, float y) = 0;

    // ---------------------------------------------------------- device
    // Makes the 256 x 256 explored texture ("History") unless it exists.
    virtual void CreateExplored() = 0;
    virtual bool HasExplored() const = 0;
    virtual void ReleaseExplored() = 0;
    // Drawing into the explored texture, between Begin (false: nothing to
    // draw into) and End.
    virtual bool BeginExplored() = 0;
    // The 256 x 256 fog mask (0xAARRGGBB, top row first) over the whole texture.
    virtual void DrawFogMask(const std::vector<uint32_t>& pixels) = 0;
    virtual void DrawExploredCircle(float x, float y, float radius, int alpha) = 0;
    virtual void EndExplored() = 0;
    // Drawing the map window, in the GUI's 800 x 600 space.
    virtual void ClipToWindow(float x, float y, float width, float height) = 0;
    virtual void RestoreViewport() = 0;
    virtual void DrawExploredOverlay(float x, float y, float width, float height, int alpha) = 0;
    virtual void DrawWaypointMark(float x, float y) = 0;
    // Squares of one side, in their order.
    virtual void FillSquares(float side, const std::vector<cScreenSquare>& squares) = 0;
    virtual void DrawLine(float x0, float y0, float x1, float y1, uint32_t argb) = 0;
};
