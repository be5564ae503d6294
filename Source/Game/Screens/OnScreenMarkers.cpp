/*
 * Keeps a set of short-lived markers and gives each one a turn per UpdateAll. Add asks the new
 * marker whether it accepts the set as it stands. In its turn a marker reads the clock and its
 * time limits from the host, works out its bar from the victim's present position and has the host
 * draw it. The victim is held by plain pointer, so Forget must be called before an entity is
 * destroyed.
 */
#include "Game/Screens/OnScreenMarkers.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/GlobalParameters.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/Win32/Drawing/ImmediateDrawing.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/World/World.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/UnitCompanions.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(cOnScreenMarker);
IMPLEMENT_CLASS(cEnemyMarker);

namespace
{
// The pulse: opacity 129 to 255 and the bar bobbing by a quarter unit.
constexpr double kMarkerPulseRate = 0.01;
// Radians per millisecond, like the rate above. A full bob takes about 6.283 / 0.00714 = 880 ms
// and a full pulse about 628 ms, so the two drift against each other.
constexpr double kMarkerBobRate = 0.007142857142857143;
constexpr double kMarkerBob = 0.25;
constexpr double kMarkerOpacityMiddle = 192.0;
constexpr double kMarkerOpacitySwing = 63.0;
// Each marker's phase differs from the last one's by this much.
constexpr uint32_t kMarkerPhaseStep = 2654435761u;

uint32_t NextMarkerPhase()
{
    static uint32_t phase = 0;
    // The unsigned sum wraps round by design: the first marker gets 2654435761 and the second
    // 1013904226.
    phase += kMarkerPhaseStep;
    return phase;
}

constexpr float kMarkerHeadWidth = 0.9f;
constexpr float kMarkerHeadLength = 0.1f;
// An age every marker has passed.
constexpr int kEndAtOnce = -1;

class cGameMarkersHost : public iOnScreenMarkersHost
{
public:
    int GetGameTimeMs() const override
    {
        const cWorld* world = cGame::ExistingWorld();
        // GameTime counts steps of 10 ms. Without a world the clock reads 0.
        return world ? world->GetGameTime() * 10 : 0;
    }
    int GetVisibleMs() const override { return Parameter("enemy_marker_visibility"); }
    int GetFadeMs() const override { return Parameter("enemy_marker_visibility_fade"); }
    void DrawBar(const tVec3<float>& nearEnd, const tVec3<float>& farEnd, uint32_t colour) override
    {
        cWorld* world = cGame::ExistingWorld();
        cWorldScene* scene = world ? world->GetScene() : nullptr;
        // If the world, its scene or the camera is missing, nothing is drawn for this call.
        if (cCamera* camera = scene ? scene->GetCamera() : nullptr)
            DrawLineSegment3d(nearEnd, *camera, farEnd, nullptr, kMarkerHeadWidth, kMarkerHeadLength,
                              cEnemyMarker::kWidth, colour);
    }

private:
    // A missing parameter is raised the first time; a marker then ends at once.
    static int Parameter(const char* name)
    {
        const cGame* game = cGame::Existing();
        try
        {
            return int(cGlobalParameters::GetValue(game ? game->GetGlobalParameters() : nullptr, name));
        }
        catch (const cItemNotFoundException& missing)
        {
            cDataErrors::PassOnOnce(missing);
            // A marker's first age is 0, and 0 > -1 already passes the fade limit, so it ends on
            // its first update without being drawn.
            return kEndAtOnce;
        }
    }
};

// The pulse's and the bob's wave at k, the phase plus the game time in
// milliseconds. k runs into the billions, where a float keeps only every
// 256th value, and its product with the rate only steps of two radians or
// more: in single precision the bar held one opacity for up to a quarter
// second and then jumped, and hopped along its line.
double MarkerWave(uint32_t k, double rate) { return std::sin(double(k) * rate); }

tVec3<float> UnitTowards(const tVec3<float>& from, const tVec3<float>& to)
{
    const tVec3<float> d = {to.x - from.x, to.y - from.y, to.z - from.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Two equal points have no direction; the zero vector avoids a division by zero.
    return length > 0.0f ? tVec3<float>{d.x / length, d.y / length, d.z / length} : tVec3<float>{0, 0, 0};
}
} // namespace

cEnemyMarker::cEnemyMarker(const tVec3<float>& position, cEntity& victim)
    : m_Position(position), m_Victim(&victim), m_Phase(NextMarkerPhase())
{
}

// Worked out anew on each call, so the bar swings round as the victim moves while the attacker's
// position stays fixed.
tVec3<float> cEnemyMarker::Direction() const { return UnitTowards(m_Position, m_Victim->GetPos()); }

bool cEnemyMarker::Accept(const cOnScreenMarkers& set) const
{
    // Compares with each enemy marker in the set, whichever victim it belongs to, including those
    // no longer drawn but not yet dropped.
    const tVec3<float> d = Direction();
    for (int i = 0; i < set.GetCount(); ++i)
    {
        const auto* other = ObjectCast<cEnemyMarker>(&set.GetAt(i));
        if (!other)
            continue;
        const tVec3<float> e = other->Direction();
        // Rounding can lift the product of two equal directions just above 1, where acos gives no
        // number. The comparison below would then be false and let the duplicate in.
        const float c = std::min(d.x * e.x + d.y * e.y + d.z * e.z, 1.0f);
        if (std::fabs(std::acos(c)) < kSameDirection)
            return false;
    }
    return true;
}

void cEnemyMarker::BarEnds(uint32_t gameTimeMs, tVec3<float>& nearEnd, tVec3<float>& farEnd) const
{
    const float bob = float(MarkerWave(m_Phase + gameTimeMs, kMarkerBobRate) * kMarkerBob);
    const tVec3<float> victim = m_Victim->GetPos();
    const tVec3<float> d = Direction();
    const auto* props = dynamic_cast<const cUnitProps*>(m_Victim->GetProps());
    const float radius = m_Victim->GetModelRadius() * (props ? props->GetSelectionSizeMultiplier() : 1.0f);
    // Both gaps share the radius and the bob, so the bar slides but keeps its length of 5.25 - 2 =
    // 3.25. With radius 1 and no bob it runs from 3 to 6.25 units away from the victim.
    const float nearGap = radius + bob + kNearGap, farGap = radius + bob + kFarGap;
    // The direction points from attacker to victim, so subtracting it puts the bar on the
    // attacker's side.
    nearEnd = {victim.x - nearGap * d.x, victim.y - nearGap * d.y, victim.z - nearGap * d.z};
    farEnd = {victim.x - farGap * d.x, victim.y - farGap * d.y, victim.z - farGap * d.z};
}

bool cEnemyMarker::Update(cOnScreenMarkers& set)
{
    iOnScreenMarkersHost& host = set.GetHost();
    const int now = host.GetGameTimeMs();
    // -1 means not yet updated. The age therefore counts from the first update, not from
    // construction.
    if (m_StartTime == -1)
        m_StartTime = now;
    const int age = now - m_StartTime;
    if (age > host.GetFadeMs())
        return false;
    // Between the two limits the marker is no longer drawn but stays in the set, where it still
    // refuses new ones from the same direction.
    if (age > host.GetVisibleMs())
        return true;
    const int opacity =
        int(MarkerWave(m_Phase + uint32_t(now), kMarkerPulseRate) * kMarkerOpacitySwing + kMarkerOpacityMiddle);
    tVec3<float> nearEnd, farEnd;
    BarEnds(uint32_t(now), nearEnd, farEnd);
    // Opacity fills the top byte above pure red: 192 gives 0xC0FF0000. The wave's peak of 192 + 63
    // = 255 just fits that byte.
    host.DrawBar(nearEnd, farEnd, uint32_t(opacity) << 24 | 0x00FF0000u);
    return true;
}

std::unique_ptr<iOnScreenMarkersHost> MakeGameMarkersHost() { return std::make_unique<cGameMarkersHost>(); }

cOnScreenMarkers::cOnScreenMarkers(std::unique_ptr<iOnScreenMarkersHost> host) : m_Host(std::move(host)) {}

cOnScreenMarkers::~cOnScreenMarkers() = default;

void cOnScreenMarkers::Add(cOnScreenMarker* marker)
{
    // Ownership is taken before anything is asked, so a refused marker is freed on return; null is
    // ignored.
    std::unique_ptr<cOnScreenMarker> owned(marker);
    if (owned && owned->Accept(*this))
        m_Markers.push_back(std::move(owned));
}

void cOnScreenMarkers::UpdateAll()
{
    std::vector<cOnScreenMarker*> ended;
    // Ended markers are noted and removed after the loop, so the indices stay valid and no marker
    // misses its turn.
    for (size_t i = 0; i < m_Markers.size(); ++i)
    {
        if (!m_Markers[i]->Update(*this))
            ended.push_back(m_Markers[i].get());
    }
    std::erase_if(m_Markers, [&](const auto& marker) {
        return std::find(ended.begin(), ended.end(), marker.get()) != ended.end();
    });
}

void cOnScreenMarkers::Forget(const cEntity& subject)
{
    // Markers without a subject return null, which never equals the address of an entity, so they
    // stay.
    std::erase_if(m_Markers, [&](const auto& marker) { return marker->GetSubject() == &subject; });
}
