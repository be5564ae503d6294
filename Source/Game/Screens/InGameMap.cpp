/*
 * Places world positions on a square window and a square texture, and draws fog, beacons, squads
 * and the camera's view from them. Init works out the scales, offsets and angle the mappings read,
 * so it must run first; without a usable world m_Mapped stays false, and refreshing, scrolling,
 * clicks and map drawing do nothing. The fog mask waits in m_FogImage until Refresh copies it into
 * the host's explored texture, and the overlay waits for that copy. Scroll moves m_Origin, which
 * drawing and cursor lookup both use.
 */
#include "Game/Screens/InGameMap.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kAlliedMapOwner = 2;
constexpr int kCivilianMapOwner = 3;
constexpr uint32_t kAlliedDot = 0x40FF40;
constexpr uint32_t kCivilianDot = 0xC0C0C0;
constexpr uint32_t kEnemyDot = 0xFFC000;
constexpr uint32_t kOutlineColour = 0xFFFFFF;
constexpr float kSquadDotSize = 3.0f;
constexpr float kWaypointHalf = 4.0f;

// The world's sizes become divisors in Init, so zero, negative, infinite and NaN values are
// refused here.
bool IsUsableExtent(float size) { return std::isfinite(size) && size > 0.0f; }

// Expects alpha in 0..255 and an rgb with a clear top byte: alpha 255 with 0x40FF40 gives
// 0xFF40FF40.
uint32_t MapColourWithAlpha(uint32_t rgb, int alpha) { return uint32_t(alpha) << 24 | rgb; }
} // namespace

// The host is owned here and used without a null check, even in the destructor, so it must not be
// null.
cInGameMap::cInGameMap(std::unique_ptr<iInGameMapHost> host, float homeX, float homeY)
    : m_Host(std::move(host)), m_Home{homeX, homeY}, m_Origin{homeX, homeY}
{
}

cInGameMap::~cInGameMap()
{
    if (m_Host->HasExplored())
        m_Host->ReleaseExplored();
}

// Clamped at each use because GetOpacity hands out a pointer through which anyone can write. The
// fraction is cut off: 0.5 gives 127.
int cInGameMap::OpacityAlpha() const { return int(std::clamp(m_Opacity, 0.0f, 1.0f) * 255.0f); }

// ------------------------------------------------------------------ level

void cInGameMap::Init()
{
    // Cleared before the early return below, so a mask from the previous level cannot outlive it.
    m_FogImage.clear();
    m_PictureSize = {kWindowSize, kWindowSize};
    float width = 0, height = 0;
    if (m_Host->ShowPicture(m_Host->GetMapName(), width, height))
        m_PictureSize = {width, height};
    m_Origin = m_Home;
    m_ScrollPos = {0, 0};
    m_Width = m_Host->GetWorldWidth();
    m_Length = m_Host->GetWorldLength();
    m_Mapped = m_Host->HasWorld() && IsUsableExtent(m_Width) && IsUsableExtent(m_Length);
    if (!m_Mapped)
        return;
    // The smaller ratio fits the whole world at one scale for both axes, and the offset centres
    // it. A 274 x 137 world gets scale 0.5 and offset (0, 34.25).
    m_WindowScale = std::min(kWindowSize / m_Width, kWindowSize / m_Length);
    m_WindowOffset = {(kWindowSize - m_Width * m_WindowScale) / 2, (kWindowSize - m_Length * m_WindowScale) / 2};
    const float texture = float(kTextureSize);
    m_TextureScale = std::min(texture / m_Width, texture / m_Length);
    m_TextureOffset = {(texture - m_Width * m_TextureScale) / 2, (texture - m_Length * m_TextureScale) / 2};

    const tVec3<float> north = m_Host->GetNorthDirection();
    const float length = std::sqrt(north.x * north.x + north.y * north.y + north.z * north.z);
    m_NorthAngle = 0.0f;
    if (std::isfinite(length) && length > 0.0f)
    {
        // The clamp keeps a rounding error from pushing acos out of its domain. acos alone gives 0
        // to pi, so y supplies the sign: north (0, 1, 0) gives +pi/2 and (0, -1, 0) gives -pi/2.
        m_NorthAngle = std::acos(std::clamp(-north.x / length, -1.0f, 1.0f));
        if (-north.y / length > 0.0f)
            m_NorthAngle = -m_NorthAngle;
    }
    // Has to come last: it maps texels back to the world with the scale, offset and angle set
    // above.
    BuildFogImage();
}

void cInGameMap::Release()
{
    m_Host->ReleasePicture();
    if (m_Host->HasExplored())
        m_Host->ReleaseExplored();
    m_FogImage.clear();
    m_Mapped = false;
}

// ------------------------------------------------------------------ mapping

tVec2 cInGameMap::Rotate(float x, float y, float angle) const
{
    const float c = std::cos(angle), s = std::sin(angle);
    return {x * c - y * s, x * s + y * c};
}

// Turns the point about the world's centre, mirrors x, then scales and shifts. With the 274 x 137
// world and angle 0, world (0, 0) lands at window (137, 34.25), on the right edge.
tVec2 cInGameMap::ToPlane(const cPlane& plane, float x, float y) const
{
    const tVec2 r = Rotate(x - m_Width / 2, y - m_Length / 2, m_NorthAngle);
    return {(m_Width / 2 - r.x) * plane.scale + plane.offset.x, (m_Length / 2 + r.y) * plane.scale + plane.offset.y};
}

// Undoes ToPlane step by step in reverse, turning by the negative angle last. It divides by the
// scale, which is 0 until Init has mapped a world, so callers check m_Mapped first.
tVec2 cInGameMap::FromPlane(const cPlane& plane, float x, float y) const
{
    const float u = m_Width - (x - plane.offset.x) / plane.scale;
    const float v = (y - plane.offset.y) / plane.scale;
    const tVec2 r = Rotate(u - m_Width / 2, v - m_Length / 2, -m_NorthAngle);
    return {r.x + m_Width / 2, r.y + m_Length / 2};
}

tVec2 cInGameMap::WorldToWindow(float x, float y) const { return ToPlane({m_WindowScale, m_WindowOffset}, x, y); }
tVec2 cInGameMap::WindowToWorld(float x, float y) const { return FromPlane({m_WindowScale, m_WindowOffset}, x, y); }
tVec2 cInGameMap::WorldToTexture(float x, float y) const { return ToPlane({m_TextureScale, m_TextureOffset}, x, y); }
tVec2 cInGameMap::TextureToWorld(float x, float y) const
{
    return FromPlane({m_TextureScale, m_TextureOffset}, x, y);
}

// ------------------------------------------------------------------ explored area

void cInGameMap::BuildFogImage()
{
    if (!m_Mapped || !m_Host->HasWorld())
        return;
    const bool hasMap = m_Host->HasStaticFogMap();
    // Everything starts black, and stays so when the level has no static fog map.
    m_FogImage.assign(size_t(kTextureSize) * kTextureSize, kBlack);
    for (int row = 0; row < kTextureSize; ++row)
    {
        for (int column = 0; column < kTextureSize; ++column)
        {
            // Texels in the border around a non-square world map to points off it, which the host
            // reads as 0, so they stay black.
            const tVec2 world = TextureToWorld(float(column), float(row));
            if (hasMap && m_Host->GetStaticFog(int(world.x), int(world.y)) != 0)
                m_FogImage[size_t(row) * kTextureSize + column] = kWhite;
        }
    }
    // Only the texture is made here. The mask holds no vision circles and reaches the texture at
    // the next Refresh.
    if (!m_Host->HasExplored())
        m_Host->CreateExplored();
}

// The condition shared by vision circles and dots; each caller adds its own test of owner or
// sight.
bool cInGameMap::ShowsOnMap(const cMapSquad& squad) const
{
    return squad.controlled && squad.anyMemberAlive && !squad.hidden;
}

void cInGameMap::Refresh()
{
    // BeginExplored is asked only for a mapped world, and once it succeeds the function must run
    // through to EndExplored.
    if (!m_Mapped || !m_Host->BeginExplored())
        return;
    // The mask covers the whole texture, so it goes in before the circles. Clearing it afterwards
    // lets later refreshes add to what is explored instead of starting again.
    if (!m_FogImage.empty())
    {
        m_Host->DrawFogMask(m_FogImage);
        m_FogImage.clear();
    }
    const int alpha = OpacityAlpha();
    const bool emperor = m_Host->IsEmperorMode();
    const int side = m_Host->GetLocalSide();
    m_Host->GetSquads(m_Squads);
    for (const cMapSquad& squad : m_Squads)
    {
        if (!ShowsOnMap(squad) || (squad.owner != side && !emperor))
            continue;
        const tVec2 at = WorldToTexture(squad.position.x, squad.position.y);
        // One scale serves both axes, so a round range stays round: a range of 50 at scale 0.5
        // gives a radius of 25.
        m_Host->DrawExploredCircle(at.x, at.y, squad.rangeOfVision * m_TextureScale, alpha);
    }
    m_Host->GetBeacons(m_Beacons);
    for (const cMapBeacon& beacon : m_Beacons)
    {
        if (!beacon.active)
            continue;
        const tVec2 at = WorldToTexture(beacon.position.x, beacon.position.y);
        m_Host->DrawExploredCircle(at.x, at.y, beacon.range * m_TextureScale, alpha);
    }
    m_Host->EndExplored();
}

// ------------------------------------------------------------------ drawing

void cInGameMap::OnBeforeRender() { m_Host->ClipToWindow(m_Home.x, m_Home.y, kWindowSize, kWindowSize); }

// The viewport is restored even with nothing mapped, because OnBeforeRender clips it
// unconditionally.
void cInGameMap::OnAfterRender()
{
    if (m_Mapped)
    {
        // A waiting mask means the texture does not hold the level's fog yet, so the overlay is
        // left out until Refresh has run. It is drawn first to lie beneath the marks.
        if (m_Host->IsFOWEnabled() && m_FogImage.empty() && m_Host->HasExplored())
            m_Host->DrawExploredOverlay(m_Origin.x, m_Origin.y, m_PictureSize.x, m_PictureSize.y, OpacityAlpha());
        DrawBeaconMarks();
        DrawSquadDots();
        DrawCameraOutline();
    }
    m_Host->RestoreViewport();
}

void cInGameMap::DrawBeaconMarks()
{
    const uint32_t now = m_Host->GetClockMs();
    m_Host->GetBeacons(m_Beacons);
    for (const cMapBeacon& beacon : m_Beacons)
    {
        if (!beacon.active || !beacon.miniMapMark)
            continue;
        // Unsigned: a clock that wrapped since the activation still counts up.
        const uint32_t age = now - beacon.activatedAt;
        // Odd half-seconds are skipped: age 700 gives 1 and hides the mark, age 1200 gives 2 and
        // shows it. Past 5000 ms the mark stays on while the beacon is active.
        if (age <= kBlinkPeriodMs && (age / kBlinkMs) % 2 != 0)
            continue;
        const tVec2 at = WorldToWindow(beacon.position.x, beacon.position.y);
        m_Host->DrawWaypointMark(at.x + m_Origin.x - kWaypointHalf, at.y + m_Origin.y - kWaypointHalf);
    }
}

void cInGameMap::DrawSquadDots()
{
    const int alpha = OpacityAlpha();
    const bool emperor = m_Host->IsEmperorMode();
    m_Host->GetSquads(m_Squads);
    m_Dots.clear();
    for (const cMapSquad& squad : m_Squads)
    {
        if (!(emperor || squad.seen) || !ShowsOnMap(squad))
            continue;
        // The owner number alone decides the colour, without regard to the local side; anything
        // but 2 or 3 takes kEnemyDot.
        const uint32_t rgb = squad.owner == kAlliedMapOwner     ? kAlliedDot
                             : squad.owner == kCivilianMapOwner ? kCivilianDot
                                                                : kEnemyDot;
        const tVec2 at = WorldToWindow(squad.position.x, squad.position.y);
        m_Dots.push_back({{at.x + m_Origin.x - 1, at.y + m_Origin.y - 1}, MapColourWithAlpha(rgb, alpha)});
    }
    // One draw for all the dots: every draw has a cost of its own in the
    // device and in the rasterizer.
    m_Host->FillSquares(kSquadDotSize, m_Dots);
}

tVec2 cInGameMap::OutlineCorner(const tVec3<float>& eye, const tVec3<float>& edge, float groundHeight) const
{
    // Ahead of the eye, down to the ground; an edge level with or above the
    // horizon goes out past the map's far side instead.
    tVec3<float> point;
    // With eye height 100, ground 20 and edge.z -0.5, reach is 160. A level edge divides by zero,
    // and the test below turns the infinity or NaN away, as it does a ground above the eye.
    const float reach = (groundHeight - eye.z) / edge.z;
    if (edge.z < 0.0f && std::isfinite(reach) && reach > 0.0f)
    {
        point = eye + edge * reach;
    }
    else
    {
        const float flat = std::sqrt(edge.x * edge.x + edge.y * edge.y);
        // Width plus length exceeds the diagonal (700 against 500 for a 300 x 400 world), so from
        // an eye over the map this point is outside it. A vertical edge has no flat direction and
        // falls back to the eye.
        const float far = m_Width + m_Length;
        point = flat > 0.0f ? eye + tVec3<float>{edge.x / flat * far, edge.y / flat * far, 0} : eye;
    }
    return WorldToWindow(point.x, point.y);
}

// From (-10, 50) to (90, 50), the left edge gives t = -10 / -100 = 0.1 and the right edge 1.47, so
// enter is 0.1, leave stays 1 and a becomes (0, 50).
bool cInGameMap::ClipToWindow(tVec2& a, tVec2& b)
{
    // The part of a + t (b - a), t in [0, 1], inside each of the four window edges.
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float towards[4] = {-dx, dx, -dy, dy};
    const float room[4] = {a.x, kWindowSize - a.x, a.y, kWindowSize - a.y};
    float enter = 0.0f, leave = 1.0f;
    for (int i = 0; i < 4; ++i)
    {
        if (!std::isfinite(towards[i]) || !std::isfinite(room[i]))
            return false;
        // A segment parallel to this edge never crosses it: it is either wholly outside or not
        // limited by it. Handling it here also avoids dividing by zero.
        if (towards[i] == 0.0f)
        {
            if (room[i] < 0.0f)
                return false;
            continue;
        }
        const float t = room[i] / towards[i];
        if (towards[i] < 0.0f)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
    }
    if (enter > leave)
        return false;
    // b is worked out from the old a too, so a copy is needed before a is overwritten.
    const tVec2 from = a;
    a = {from.x + enter * dx, from.y + enter * dy};
    b = {from.x + leave * dx, from.y + leave * dy};
    return true;
}

void cInGameMap::DrawCameraOutline()
{
    const tVec3<float> target = m_Host->GetCameraTarget();
    // The height under the camera's target stands for the ground at all four corners, as if it
    // were flat.
    const float ground = m_Host->GetGroundHeight(target.x, target.y);
    const tVec3<float> eye = m_Host->GetCameraEye();
    tVec3<float> edges[4];
    m_Host->GetFrustumEdges(edges);
    tVec2 corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = OutlineCorner(eye, edges[i], ground);
    const uint32_t colour = MapColourWithAlpha(kOutlineColour, OpacityAlpha());
    for (int i = 0; i < 4; ++i)
    {
        // Copies, because ClipToWindow changes its arguments and each corner belongs to two lines.
        tVec2 a = corners[i];
        tVec2 b = corners[(i + 1) % 4];
        if (ClipToWindow(a, b))
            m_Host->DrawLine(a.x + m_Origin.x, a.y + m_Origin.y, b.x + m_Origin.x, b.y + m_Origin.y, colour);
    }
}

void cInGameMap::Scroll()
{
    if (!m_Mapped)
        return;
    const tVec3<float> target = m_Host->GetCameraTarget();
    const float half = kWindowSize / 2;
    const float sx = target.x / m_Width * m_PictureSize.x - half;
    const float sy = target.y / m_Length * m_PictureSize.y - half;
    // Centres the target where the picture allows: at half the width of a 274-wide picture, 137 -
    // 68.5 scrolls by 68.5. The inner max holds the scroll at 0 for a smaller picture and keeps
    // clamp's upper bound from falling below its lower one.
    m_ScrollPos = {std::clamp(sx, 0.0f, std::max(0.0f, m_PictureSize.x - kWindowSize)),
                   std::clamp(sy, 0.0f, std::max(0.0f, m_PictureSize.y - kWindowSize))};
    m_Origin = {m_Home.x - m_ScrollPos.x, m_Home.y - m_ScrollPos.y};
    m_Host->MovePicture(m_Origin.x, m_Origin.y);
}

// The height is left at 0 and the point is not limited to the world's bounds. On false, point is
// untouched.
bool cInGameMap::CursorToWorld(tVec3<float>& point) const
{
    if (!m_Mapped)
        return false;
    float x = 0, y = 0;
    m_Host->GetCursor(x, y);
    const tVec2 world = WindowToWorld(x - m_Origin.x, y - m_Origin.y);
    point = {world.x, world.y, 0};
    return true;
}

void cInGameMap::OnLeftClick()
{
    tVec3<float> point;
    if (CursorToWorld(point))
        m_Host->SetCameraPosTarget(point);
}

void cInGameMap::OnRightClick()
{
    tVec3<float> point;
    if (CursorToWorld(point))
        m_Host->OrderAt(point);
}
