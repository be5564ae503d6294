// The marks a unit leaves on the visual timer: dust clouds and track marks
// at its model's dust nodes while it moves, splashes and foot marks where it
// wades through marsh water. They are visual only: the fade times draw from
// the unsynchronised stream.
#include "Game/Entities/Unit.h"

#include "Common/Math/ClampToInt.h"
#include "Common/Math/Matrix.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/Property.h"
#include "Common/Reflection/TerrainTable.h"
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/LogChannel.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/EntityCompanions.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/UnitCompanions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace
{
// Indices into m_MarkState, where each kind of mark keeps its own countdown, so that track marks,
// dust and water marks run at separate rates on the same timer slot.
enum eUnitMarkCountdown
{
    eTrackCountdown,
    eDustCountdown,
    eWaterCountdown,
};

constexpr const char* kMarkTransformName = "UnitTransform";
constexpr const char* kWaterTransformName = "Pos";

// Made once: every mark pass asks for these by name.
const CString& MarkFogMapName()
{
    static const CString name("FOWMap");
    return name;
}
const CString& MaxSpeedName()
{
    static const CString name("MaxSpeed");
    return name;
}
constexpr const char* kStreamTerrain = "Mash/stream";
// Dust and track marks need exactly this fog value at the node: a cell of 254 gets none. The water
// marks use a looser test, any value but 0.
constexpr int kFullySeen = 255;
// Below this speed value a wading unit splashes; above it leaves foot marks.
constexpr float kSplashBelow = 0.4f;
constexpr float kWadingSpeedCap = 0.1f;
constexpr float kWadingSpeedScale = 10.0f;

const cUnitEffects* UnitEffectsOf(const cEntity& unit) { return ObjectCast<cUnitEffects>(unit.GetEffects()); }

// Counts the pass down; true when the countdown has run out.
bool MarkCountdownDone(int& countdown) { return --countdown < 0; }
} // namespace

void cUnit::RegisterMarkRefreshes()
{
    const cUnitEffects* effects = UnitEffectsOf(*this);
    if (!effects)
        return;
    // A countdown of 0 drops to -1 at the first pass that counts it, so a newly registered mark
    // comes without a wait.
    const auto add = [this](eUnitMarkCountdown which, uint32_t (cUnit::*refresh)(int)) {
        m_MarkState[which] = 0;
        VisualTimerServer.AddTimer(kMarkSlot, this, refresh);
    };
    if (!effects->GetMarkEffect().IsEmpty())
        add(eTrackCountdown, &cUnit::RefreshMark);
    if (!effects->GetDustEffect().IsEmpty())
        add(eDustCountdown, &cUnit::RefreshDust);
    // One timer serves both water effects; RefreshWaterMark picks between them by speed at each
    // mark.
    if (!effects->GetWaterFootMarkEffect().IsEmpty() || !effects->GetWaterSplashEffect().IsEmpty())
        add(eWaterCountdown, &cUnit::RefreshWaterMark);
}

float cUnit::GetSpeedShare() const
{
    const cEntityCompanion* props = GetEntityMoverProps();
    const cProperty* property = props ? props->GetClass()->FindProperty(MaxSpeedName()) : nullptr;
    const float maxSpeed = property ? property->GetFloat(props) : 0.0f;
    // The division comes before the test of maxSpeed: a top speed of 0 gives infinity or NaN here,
    // and the return turns both into 0. The share is not capped, so a unit above its top speed
    // gets more than 1.
    const float share = m_Speed / maxSpeed;
    return maxSpeed > 0.0f && std::isfinite(share) ? share : 0.0f;
}

int cUnit::GetFogCellAt(const tVec3<float>& point) const
{
    return GetFogCellAt(GetEntityHost().FindTerrainMap(MarkFogMapName()), point);
}

int cUnit::GetFogCellAt(const cWorldTerrainMap* fog, const tVec3<float>& point)
{
    // Written as negated comparisons so that a NaN coordinate, for which every comparison is
    // false, also ends as -1 and does not reach the cell lookup.
    if (!fog || !(point.x >= 0.0f) || !(point.y >= 0.0f))
        return -1;
    const int x = ClampToInt(point.x, 0, INT_MAX), y = ClampToInt(point.y, 0, INT_MAX);
    return x < fog->GetColumns() && y < fog->GetRows() ? fog->GetCell(x, y) : -1;
}

const std::vector<c3dRoot*>& cUnit::GetDustNodes()
{
    // The nodes are searched by name once per model generation. The kept pointers belong to that
    // model, so they must not be used past a change of generation.
    if (m_DustNodesGeneration == GetModelGeneration())
        return m_DustNodes;
    m_DustNodes.clear();
    // Stored before the model is looked at, so a unit without a model keeps its empty list too,
    // until the generation changes.
    m_DustNodesGeneration = GetModelGeneration();
    cModel* model = GetModel();
    // Nodes count up from DUST_00 and the first missing number ends the search: with DUST_00,
    // DUST_01 and DUST_03 in the model, two nodes are found.
    for (int number = 0; model; ++number)
    {
        char name[16];
        std::snprintf(name, sizeof name, "DUST_%.2d", number);
        c3dRoot* node = model->FindNode(name);
        if (!node)
            break;
        m_DustNodes.push_back(node);
    }
    return m_DustNodes;
}

void cUnit::StartMarksAtDustNodes(float speed, const CString& effect, bool fading)
{
    const cUnitEffects* effects = UnitEffectsOf(*this);
    if (!GetModel() || !effects)
        return;
    cEntityHost& host = GetEntityHost();
    const cWorldTerrainMap* fog = host.FindTerrainMap(MarkFogMapName());
    const CString server = effects->GetEffectName();
    for (c3dRoot* node : GetDustNodes())
    {
        const Matrix4& world = node->GetWorldMatrix();
        // The translation sits in the fourth row of the world matrix.
        const tVec3<float> point{world.m[3][0], world.m[3][1], world.m[3][2]};
        if (GetFogCellAt(fog, point) != kFullySeen)
            continue;
        int fadeTime = 0;
        if (fading)
        {
            MultiLog.Printf("cUnit::RefreshMark, cRandom::eNotSynchronized");
            // The fade time is the minimum plus a random part; the max keeps a negative spread
            // from reaching the generator as an upper bound below 0. Dust skips the draw and
            // passes 0.
            fadeTime = effects->GetMarkFadeMinTime() +
                       cRandom::Instance()->Random(cRandom::eNotSynchronized, 0,
                                                   std::max(effects->GetMarkFadeRndTime(), 0));
        }
        host.StartUnitMark(*this, server, {kMarkTransformName, point, &world.m[0][0], speed, fadeTime, effect});
    }
}

uint32_t cUnit::RefreshMark(int)
{
    const cUnitEffects* effects = UnitEffectsOf(*this);
    // The countdown is tested last, so it stands still while the unit is disabled or at rest and
    // goes on from there when the unit moves again.
    if (!effects || !IsEnabled() || m_Speed == 0.0f || !MarkCountdownDone(m_MarkState[eTrackCountdown]))
        return 0;
    // A value of 3 gives a mark on every fourth pass: the countdown goes 2, 1, 0 and then -1.
    m_MarkState[eTrackCountdown] = effects->GetMarkSpeed();
    StartMarksAtDustNodes(GetSpeedShare(), effects->GetMarkEffect(), true);
    return 0;
}

uint32_t cUnit::RefreshDust(int)
{
    const cUnitEffects* effects = UnitEffectsOf(*this);
    if (!effects || !IsEnabled() || m_Speed == 0.0f || !MarkCountdownDone(m_MarkState[eDustCountdown]))
        return 0;
    // Faster units raise dust more often; with no top speed, as seldom as
    // the slowest.
    const float share = GetSpeedShare();
    const float slowness = 1.0f - share;
    // With a minimum of 2 and a multiplier of 10, half speed gives 2 + 10 x 0.5 = 7 and a
    // standstill share of 0 gives 12. Above top speed the slowness is negative, and the clamp
    // stops the wait at 0, which means dust on every pass.
    m_MarkState[eDustCountdown] =
        ClampToInt(float(effects->GetDustSpeedMin()) + float(effects->GetDustSpeedMul()) * slowness, 0, INT_MAX);
    StartMarksAtDustNodes(share, effects->GetDustEffect(), false);
    return 0;
}

uint32_t cUnit::RefreshWaterMark(int)
{
    const cUnitEffects* effects = UnitEffectsOf(*this);
    // Neither speed nor the enabled state is asked here, so a unit standing in the water goes on
    // splashing.
    if (!effects || !MarkCountdownDone(m_MarkState[eWaterCountdown]))
        return 0;
    const tVec3<float> pos = GetPos();
    const float speed = std::min(m_Speed, kWadingSpeedCap) * kWadingSpeedScale;
    // Restarted before the terrain is looked at, so a unit on dry ground also looks up its terrain
    // just once per period.
    m_MarkState[eWaterCountdown] = effects->GetWaterMarkSpeed();
    cModel* model = GetModel();
    const cTerrainTable* table = GetEntityHost().GetTerrainTable();
    // A fog value of -1 (no map, or a point outside it) lets the water mark through, while the
    // dust nodes, which need full sight, are skipped for it.
    if (!model || !table || table->GetTerrainTextAt(pos) != kStreamTerrain || GetFogCellAt(pos) == 0)
        return 0;
    const Matrix4& world = model->GetWorldMatrix();
    const CString effect = speed < kSplashBelow ? effects->GetWaterSplashEffect() : effects->GetWaterFootMarkEffect();
    GetEntityHost().StartUnitMark(*this, effects->GetEffectName(), {kWaterTransformName, pos, &world.m[0][0], speed, 0, effect});
    return 0;
}
