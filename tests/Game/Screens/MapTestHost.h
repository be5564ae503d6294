// A recording host for the in-game map: it answers from its fields and
// keeps every drawing call in order.
#pragma once

#include "Game/Screens/InGameMapHost.h"

#include <string>
#include <vector>

// Answers the map's questions from public fields that a test sets beforehand, and keeps what the
// map does for checking afterwards. Drawing calls of different kinds share one list, draws, in
// call order, and Of picks a single kind out of it. Orders go to a list of their own, while the
// camera target and the picture's place keep just the latest value, so their order among the
// drawing calls can't be read back. Nothing here empties the lists, so a test checking a second
// step must clear them or count from where they stood.
struct cRecordedMapDraw
{
    std::string what;
    // size depends on the kind: a circle's radius, a dot's side, the width of a clip or overlay,
    // the pixel count of a mask. It stays 0 for a line.
    float x = 0, y = 0, size = 0;
    // Holds the alpha, not a colour, for a circle or an overlay.
    uint32_t colour = 0;
    float x1 = 0, y1 = 0;
};

class cMapTestHost : public iInGameMapHost
{
public:
    bool HasWorld() const override { return world; }
    float GetWorldWidth() const override { return width; }
    float GetWorldLength() const override { return length; }
    CString GetMapName() const override { return mapName.c_str(); }
    tVec3<float> GetNorthDirection() const override { return north; }
    bool IsFOWEnabled() const override { return fogEnabled; }
    bool IsEmperorMode() const override { return emperor; }
    int GetLocalSide() const override { return 2; }
    bool HasStaticFogMap() const override { return hasFogMap; }
    // The edge is fixed at x = 50 whatever width says: (49, 0) gives 1, while (50, 0) and (49, -1)
    // give 0.
    int GetStaticFog(int x, int y) const override { return x < 50 && y >= 0 ? 1 : 0; }
    void GetSquads(std::vector<cMapSquad>& out) const override { out = squads; }
    void GetBeacons(std::vector<cMapBeacon>& out) const override { out = beacons; }
    uint32_t GetClockMs() const override { return clock; }
    tVec3<float> GetCameraTarget() const override { return cameraTarget; }
    tVec3<float> GetCameraEye() const override { return eye; }
    void GetFrustumEdges(tVec3<float> out[4]) const override
    {
        for (int i = 0; i < 4; ++i)
            out[i] = edges[i];
    }
    float GetGroundHeight(float, float) const override { return 0.0f; }
    void SetCameraPosTarget(const tVec3<float>& point) override { posTarget = point; }
    void OrderAt(const tVec3<float>& point) override { orders.push_back(point); }
    void GetCursor(float& x, float& y) const override
    {
        x = cursor.x;
        y = cursor.y;
    }
    bool ShowPicture(const CString& name, float& w, float& h) override
    {
        // An empty name fails and leaves w and h untouched; any other name succeeds without a file
        // being looked for.
        if (name.IsEmpty())
            return false;
        w = pictureWidth;
        h = pictureHeight;
        return true;
    }
    void ReleasePicture() override { ++picturesReleased; }
    void MovePicture(float x, float y) override { picture = {x, y}; }
    void CreateExplored() override { explored = true; }
    bool HasExplored() const override { return explored; }
    void ReleaseExplored() override { explored = false; }
    bool BeginExplored() override { return explored; }
    // Keeps how many pixels came, not their values.
    void DrawFogMask(const std::vector<uint32_t>& pixels) override { draws.push_back({"mask", 0, 0, float(pixels.size())}); }
    void DrawExploredCircle(float x, float y, float radius, int alpha) override
    {
        draws.push_back({"circle", x, y, radius, uint32_t(alpha)});
    }
    void EndExplored() override { draws.push_back({"end"}); }
    void ClipToWindow(float x, float y, float w, float) override { draws.push_back({"clip", x, y, w}); }
    void RestoreViewport() override { draws.push_back({"restore"}); }
    void DrawExploredOverlay(float x, float y, float w, float, int alpha) override
    {
        draws.push_back({"overlay", x, y, w, uint32_t(alpha)});
    }
    void DrawWaypointMark(float x, float y) override { draws.push_back({"waypoint", x, y}); }
    void FillSquares(float side, const std::vector<cScreenSquare>& squares) override
    {
        // One record for each square, so an empty list leaves no trace in draws.
        for (const cScreenSquare& square : squares)
            draws.push_back({"dot", square.topLeft.x, square.topLeft.y, side, square.colour});
    }
    void DrawLine(float x0, float y0, float x1, float y1, uint32_t argb) override
    {
        draws.push_back({"line", x0, y0, 0, argb, x1, y1});
    }

    std::vector<cRecordedMapDraw> Of(const std::string& what) const
    {
        std::vector<cRecordedMapDraw> found;
        for (const cRecordedMapDraw& draw : draws)
            if (draw.what == what)
                found.push_back(draw);
        return found;
    }

    bool world = true;
    float width = 200, length = 100;
    std::string mapName;
    float pictureWidth = 256, pictureHeight = 256;
    tVec3<float> north = {-1, 0, 0};
    bool fogEnabled = true, emperor = false, hasFogMap = true;
    std::vector<cMapSquad> squads;
    std::vector<cMapBeacon> beacons;
    uint32_t clock = 0;
    // The middle of the default 200 by 100 world, so a test that changes width or length may have
    // to move this and the eye too.
    tVec3<float> cameraTarget = {100, 50, 0};
    tVec3<float> eye = {100, 50, 40};
    // Read as directions from the eye at height 40, these meet the ground at height 0 40 units out
    // each way: x 60 to 140, y 10 to 90.
    tVec3<float> edges[4] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}};
    tVec3<float> posTarget;
    std::vector<tVec3<float>> orders;
    tVec2 cursor = {0, 0};
    tVec2 picture = {0, 0};
    bool explored = false;
    int picturesReleased = 0;
    std::vector<cRecordedMapDraw> draws;
};
