// cInGameMap: the small map in the corner of the in-game screen. The
// level's picture in a 137 x 137 window, turned so that the world's north
// points up and mirrored in x, with the explored area laid over it, the
// visible squads as dots, the beacons blinking and the outline of what the
// camera sees. A left click moves the camera there; a right click gives the
// selected squads' order there.
//
// The explored area is a 256 x 256 texture that starts as the level's
// static fog mask (built in memory) and gains a circle around every squad
// and beacon the player sees at each refresh. A world whose size is not a
// positive finite number shows its picture only.
//
// It is local to each peer and draws no random number.
#pragma once

#include "Common/Reflection/Root.h"
#include "Game/Screens/InGameMapHost.h"

#include <memory>
#include <vector>

class cInGameMap : public cRoot
{
public:
    static constexpr float kWindowSize = 137.0f;
    static constexpr int kTextureSize = 256;
    // A beacon blinks 500 ms on, 500 ms off for 5 s after it is activated.
    static constexpr uint32_t kBlinkMs = 500;
    static constexpr uint32_t kBlinkPeriodMs = 5000;
    static constexpr uint32_t kWhite = 0xFFFFFFFF;
    static constexpr uint32_t kBlack = 0xFF000000;

    explicit cInGameMap(std::unique_ptr<iInGameMapHost> host, float homeX = 0, float homeY = 0);
    ~cInGameMap() override;
    cInGameMap(const cInGameMap&) = delete;
    cInGameMap& operator=(const cInGameMap&) = delete;

    virtual void SetOpacity(float opacity) { m_Opacity = opacity; }
    virtual float* GetOpacity() { return &m_Opacity; }

    // Prepares the map for the current world.
    void Init();
    // The level ends: picture, explored texture and fog mask go.
    void Release();
    // Adds what the player sees now to the explored texture.
    void Refresh();
    // The fog mask from the world's "StaticFOWMap"; the explored texture
    // is made when it does not exist. Also after a device reset.
    void BuildFogImage();

    // The GUI's handlers: before and after "MapImage" draws, before the
    // game view draws, and the releases of the buttons on "MapButton".
    void OnBeforeRender();
    void OnAfterRender();
    void Scroll();
    void OnLeftClick();
    void OnRightClick();

    // World point to window point (relative to the picture's origin) and
    // back; the same for the 256 x 256 texture.
    tVec2 WorldToWindow(float x, float y) const;
    tVec2 WindowToWorld(float x, float y) const;
    tVec2 WorldToTexture(float x, float y) const;
    tVec2 TextureToWorld(float x, float y) const;

    // What Init worked out, for whoever looks.
    bool IsMapped() const { return m_Mapped; }
    float GetWindowScale() const { return m_WindowScale; }
    tVec2 GetWindowOffset() const { return m_WindowOffset; }
    float GetTextureScale() const { return m_TextureScale; }
    tVec2 GetTextureOffset() const { return m_TextureOffset; }
    float GetNorthAngle() const { return m_NorthAngle; }
    tVec2 GetPictureOrigin() const { return m_Origin; }
    tVec2 GetPictureSize() const { return m_PictureSize; }
    // The fog mask waiting for the next refresh (empty once copied).
    const std::vector<uint32_t>& GetFogImage() const { return m_FogImage; }

private:
    struct cPlane
    {
        float scale;
        tVec2 offset;
    };
    tVec2 ToPlane(const cPlane& plane, float x, float y) const;
    tVec2 FromPlane(const cPlane& plane, float x, float y) const;
    tVec2 Rotate(float x, float y, float angle) const;
    int OpacityAlpha() const;
    bool ShowsOnMap(const cMapSquad& squad) const;
    void DrawBeaconMarks();
    void DrawSquadDots();
    void DrawCameraOutline();
    // The world point under the GUI cursor; false while nothing is mapped.
    bool CursorToWorld(tVec3<float>& point) const;
    // The window point of the ground point an edge of the view meets; an edge
    // that never meets the ground ahead reaches past the map's far side.
    tVec2 OutlineCorner(const tVec3<float>& eye, const tVec3<float>& edge, float groundHeight) const;
    // Cuts the segment a-b to the window; false when none of it lies inside.
    static bool ClipToWindow(tVec2& a, tVec2& b);

    std::unique_ptr<iInGameMapHost> m_Host;
    tVec2 m_Home;
    tVec2 m_Origin;
    tVec2 m_PictureSize = {kWindowSize, kWindowSize};
    tVec2 m_ScrollPos = {0, 0};
    bool m_Mapped = false;
    float m_Width = 0, m_Length = 0;
    float m_WindowScale = 0, m_TextureScale = 0;
    tVec2 m_WindowOffset = {0, 0}, m_TextureOffset = {0, 0};
    float m_NorthAngle = 0;
    float m_Opacity = 1.0f;
    std::vector<uint32_t> m_FogImage;
    // The squads and beacons as the host last gave them, kept from frame to frame.
    std::vector<cMapSquad> m_Squads;
    std::vector<cMapBeacon> m_Beacons;
    // The squads' dots of the frame, kept from frame to frame.
    std::vector<cScreenSquare> m_Dots;
};
