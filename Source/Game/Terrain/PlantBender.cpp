#include "Game/Terrain/PlantBender.h"

#include "Common/Math/ClampToInt.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Scene.h"
#include "Common/System/LogChannel.h"
#include "Common/System/Random.h"
#include "Common/System/Time.h"
#include "Common/System/TimerServer.h"
#include "Game/Entities/Vegetable.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

// The world's reflected part, whose one kind this is.
IMPLEMENT_CLASS(cWorldPlantBender);
IMPLEMENT_CLASS(cPlantBender);

namespace
{
constexpr double kBenderTwoPi = 6.283185307179586;
// Each pass: gusts 1.7 times as frequent, a third as strong.
constexpr float kPassFrequencyGrowth = 1.7f;
constexpr float kPassAmplitudeDivisor = 3.0f;
constexpr int kPercent = 100;
constexpr float kPercentToUnit = 0.01f;
// The table index: x measured from this line, 40 ms of lag per unit, one
// entry per 20 ms.
constexpr double kLagOrigin = 10000.0;
constexpr double kLagPerUnit = 40.0;
constexpr int64_t kMsPerEntry = 20;
constexpr float kStiffness = 0.1f;
constexpr float kWindFeed = 0.0001f;

// `value` truncated toward zero into int64, far values clamped.
int64_t TruncateBenderIndex(double value)
{
    constexpr double kBound = 9.0e18;
    return int64_t(std::clamp(value, -kBound, kBound));
}

// Cells no model lies in: a plant a frame does not bend holds these.
constexpr cSectorRange kNoCells = {0, 0, 0, 0};

// The table entries a place at x lags behind the line x = 10000, in ms.
int64_t LagAt(float x) { return TruncateBenderIndex(kLagPerUnit * (kLagOrigin - double(x))); }

bool IsFiniteBend(const tVec3<float>& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// 0 for a vector of finite numbers, not a number otherwise (x - x is 0 for
// every finite x): sums of these test many vectors with one comparison.
inline float NotFinite(const tVec3<float>& v) { return (v.x - v.x) + (v.y - v.y) + (v.z - v.z); }

void RefuseBenderValue(const char* property, double value)
{
    WarningLog.Printf("PlantBender: %s %g refused, the previous value kept", property, value);
}
} // namespace

cPlantBender::cPlantBender(cSources sources) : m_Sources(std::move(sources))
{
    Rebuild();
    VisualTimerServer.AddTimer(0, this, &cPlantBender::Update);
    if (m_Sources.hearModelKeys)
        m_Sources.hearModelKeys(*this, true);
}

cPlantBender::~cPlantBender()
{
    VisualTimerServer.RemoveCallbacks(this);
    if (m_Sources.hearModelKeys)
        m_Sources.hearModelKeys(*this, false);
    while (!m_Plants.empty())
        Release(int(m_Plants.size()) - 1);
}

void cPlantBender::SetWindFrequency(float value)
{
    if (!(std::isfinite(value) && value > 0))
        return RefuseBenderValue("WindFrequency", value);
    m_WindFrequency = value;
    Rebuild();
}

void cPlantBender::SetMinimumAmplitude(float value)
{
    m_MinimumAmplitude = value;
    Rebuild();
}

void cPlantBender::SetDefaultDamping(float value)
{
    m_DefaultDamping = value;
    Rebuild();
}

void cPlantBender::SetIterations(int value)
{
    if (value < 0 || value > kMaxIterations)
        return RefuseBenderValue("Iterations", value);
    m_Iterations = value;
    Rebuild();
}

void cPlantBender::SetTableLength(int value)
{
    if (value <= 0 || value > kMaxTableLength)
        return RefuseBenderValue("TableLength", value);
    m_TableLength = value;
    Rebuild();
}

void cPlantBender::SetWindDirection(const tVec3<float>& direction)
{
    m_WindDirection = IsFiniteBend(direction) ? Normalize(direction) : tVec3<float>{0, 0, 0};
    Rebuild();
}

void cPlantBender::BuildTable(int start, int count)
{
    count = std::clamp(count, 0, kMaxTableLength);
    m_Table.SetCount(count);
    for (int i = 0; i < count; ++i)
        m_Table[i] = {0, 0, 0};
    float divisor = 1.0f;
    float frequency = m_WindFrequency;
    const int minimum = SaturateToInt(m_MinimumAmplitude * kPercent);
    for (int pass = 0; pass < m_Iterations; ++pass, divisor *= kPassAmplitudeDivisor, frequency *= kPassFrequencyGrowth)
    {
        const float gust = float(count - start) / frequency;
        // A gust of no length (a start beyond the table) would never move on.
        if (!(float(count) > gust) || !(gust > 0))
            continue;
        for (int first = 0;;)
        {
            // A minimum above 100 is the amplitude itself; the stream moves on all the same.
            const int u = cRandom::Instance()->Random(cRandom::eNotSynchronized, minimum, kPercent);
            const float amplitude = (float(u) * kPercentToUnit) * (float(u) * kPercentToUnit);
            int k = 0;
            for (; float(k) < gust && first + k < count; ++k)
            {
                const float rise = float(1.0 - std::cos(kBenderTwoPi * k / gust)) * 0.5f / divisor;
                m_Table[first + k] += m_WindDirection * (amplitude * rise);
            }
            const int next = first + k;
            if (!(float(count) > gust + float(next)))
                break;
            first = next;
        }
    }
}

// Written inline here for the public calls and the frame's pass alike: the
// pass runs them for every plant in view.
inline int cPlantBender::IndexAt(int32_t tickMs, float x) const
{
    return std::isfinite(x) ? WindIndex(WindAt(tickMs), LagAt(x)) : 0;
}

inline cPlantBender::tFrameWind cPlantBender::WindAt(int32_t tickMs) const
{
    return {m_Table.GetCount() > 0 ? &m_Table[0] : nullptr,
            m_Table.GetCount(),
            m_TableLength,
            m_TableLength > 0 ? std::numeric_limits<uint64_t>::max() / uint64_t(m_TableLength) + 1 : 0,
            double(m_Speed),
            std::isfinite(m_Speed) && m_TableLength > 0,
            tickMs,
            m_Strength,
            m_DefaultDamping};
}

inline int cPlantBender::WindIndex(const tFrameWind& wind, int64_t lag)
{
    if (!wind.indexed)
        return 0;
    const int64_t step = (wind.tickMs + lag) / kMsPerEntry;
    const int64_t value = TruncateBenderIndex(double(step) * wind.speed);
    // The usual position, 0 to 2^32 - 1: its remainder by two multiplications
    // with the length's inverse (exact for any 32-bit value and length), quicker
    // than a division; any other position is divided.
    if (uint64_t(value) <= std::numeric_limits<uint32_t>::max())
    {
        const uint64_t fraction = wind.inverse * uint64_t(value);
        return int(uint64_t((static_cast<unsigned __int128>(fraction) * uint64_t(wind.length)) >> 64));
    }
    const int64_t index = value % wind.length;
    return int(index < 0 ? index + wind.length : index);
}

// One axis of a frame of the spring: the offset moves by the velocity; the
// velocity is pulled back by `pull` times the offset, damped and fed by the
// wind. Both the public step and the frame's pass run it, one float at a
// time so that the pass keeps its values in registers.
inline void StepBendAxis(float& offset, float& velocity, float pull, float damping, float wind)
{
    offset = offset + velocity;
    velocity = (velocity - offset * pull) * damping + wind * kWindFeed;
}

inline cPlantBender::tBendSpring cPlantBender::Stepped(const tBendSpring& spring, float height, float damping,
                                                      int index) const
{
    const float pull = kStiffness / height, fade = damping * m_DefaultDamping;
    const tVec3<float>& wind = m_Table[index];
    tBendSpring next = spring;
    StepBendAxis(next.offset.x, next.velocity.x, pull, fade, wind.x);
    StepBendAxis(next.offset.y, next.velocity.y, pull, fade, wind.y);
    StepBendAxis(next.offset.z, next.velocity.z, pull, fade, wind.z);
    return next;
}

inline bool cPlantBender::Step(tBendSpring& spring, float height, float damping, int index) const
{
    if (index < 0 || index >= m_Table.GetCount())
        return false;
    const tBendSpring next = Stepped(spring, height, damping, index);
    if (!(NotFinite(next.offset) + NotFinite(next.velocity) == 0))
        return false;
    spring = next;
    return true;
}

inline bool cPlantBender::LiesIn(const tKeptPlant& kept, const cSectorRange& cells, const tBendArea& area)
{
    const cSectorRange& held = kept.cells;
    return held.firstColumn < cells.endColumn && cells.firstColumn < held.endColumn && held.firstRow < cells.endRow &&
           cells.firstRow < held.endRow && kept.minX <= area.maxX && kept.maxX >= area.minX &&
           kept.minY <= area.maxY && kept.maxY >= area.minY;
}

// Always inlined: called, the pass kept its area and frame values on the
// stack and read them again for every plant.
[[gnu::always_inline]] inline void cPlantBender::Bend(const tKeptPlant& kept, tPlantBendSpring& spring,
                                                      const tKindBending& bending, const tFrameWind& wind)
{
    if (bending.strength == 0)
        return;
    const int index = kept.lagged ? WindIndex(wind, kept.lag) : 0;
    if (index >= wind.tableCount)
        return;
    // Stepped axis by axis on floats of its own: stepped as a whole spring,
    // the values went through the stack and the pass took 1.4 times as long.
    const float pull = kept.pull, fade = bending.damping * wind.damping;
    const tVec3<float>& gust = wind.table[index];
    float ox = spring.offset.x, oy = spring.offset.y, oz = spring.offset.z;
    float vx = spring.velocity.x, vy = spring.velocity.y, vz = spring.velocity.z;
    StepBendAxis(ox, vx, pull, fade, gust.x);
    StepBendAxis(oy, vy, pull, fade, gust.y);
    StepBendAxis(oz, vz, pull, fade, gust.z);
    const float reach = kept.factor * wind.strength * bending.strength;
    const float px = kept.base.x + ox * reach, py = kept.base.y + oy * reach, pz = kept.base.z + oz * reach;
    // A spring or bend that would leave the numbers leaves the plant as it
    // was (x - x is 0 for every finite x, not a number otherwise). An
    // offset that is no finite number makes its bend none either, so the
    // bend and the velocity tell it all; summed pairwise, the test waits
    // on few additions after the last value.
    if (!(((px - px) + (py - py)) + ((pz - pz) + (vx - vx)) + ((vy - vy) + (vz - vz)) == 0))
        return;
    spring = {{ox, oy, oz}, {vx, vy, vz}};
    kept.transform->m[3][0] = px;
    kept.transform->m[3][1] = py;
    kept.transform->m[3][2] = pz;
}

int cPlantBender::TableIndex(int32_t tickMs, float x) const { return IndexAt(tickMs, x); }

bool cPlantBender::StepSpring(tBendSpring& spring, float height, float damping, int index) const
{
    return Step(spring, height, damping, index);
}

cPlantBender::tBendArea cPlantBender::ComputeBendArea(cCamera& camera, const tBendArea& world)
{
    camera.MakePlanesValid();
    const tVec3<float> eye = camera.GetEyePosition();
    // The sides are left, right, top, bottom: adjacent pairs meet at the corners.
    static constexpr int kCorners[4][2] = {{0, 2}, {2, 1}, {1, 3}, {3, 0}};
    tVec3<float> forward = {0, 0, 0};
    for (int i = 0; i < cFustrum::kSidePlaneCount; ++i)
        forward += camera.GetPlane(i).normal;
    tBendArea area = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                      std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const auto& corner : kCorners)
    {
        tVec3<float> ray = Cross(camera.GetPlane(corner[0]).normal, camera.GetPlane(corner[1]).normal);
        if (Dot(ray, forward) < 0)
            ray = ray * -1.0f;
        const float t = -eye.z / ray.z;
        if (!(std::isfinite(t) && t > 0))
            return world;
        const tVec3<float> ground = eye + ray * t;
        area = {std::min(area.minX, ground.x), std::min(area.minY, ground.y), std::max(area.maxX, ground.x),
                std::max(area.maxY, ground.y)};
    }
    return {std::max(area.minX, world.minX), std::max(area.minY, world.minY), std::min(area.maxX, world.maxX),
            std::min(area.maxY, world.maxY)};
}

uint32_t cPlantBender::Update(int)
{
    const cSources& in = m_Sources;
    if (!in.isSwaying || !in.isSwaying() || !in.scene || !in.worldArea)
        return 0;
    cWorldScene* scene = in.scene();
    cCamera* camera = scene ? scene->GetCamera() : nullptr;
    if (!camera)
        return 0;
    const cTime* clock = cTime::Instance();
    BendInArea(ComputeBendArea(*camera, in.worldArea()), clock ? clock->tickCount : 0);
    return 0;
}

void cPlantBender::BendInArea(const tBendArea& area, int32_t tickMs)
{
    cWorldScene* scene = m_Sources.scene ? m_Sources.scene() : nullptr;
    cScene* sceneRoot = scene ? scene->GetScene() : nullptr;
    const iSectorGrid* grid = sceneRoot ? sceneRoot->GetSectorGrid() : nullptr;
    if (grid != m_Grid)
    {
        // Another grid: every model lies in other cells.
        for (tKeptPlant& kept : m_Plants)
            kept.stale = true;
        m_AnyStale = true;
        m_Grid = grid;
    }
    if (m_AnyStale)
        RefreshStale();
    const cSectorRange cells = grid ? grid->CellRangeOfArea(area.minX, area.minY, area.maxX, area.maxY)
                                    : cSectorRange{};
    // No cell visited, no model found: a range no model's cells meet.
    const bool anyCell = cells.firstColumn < cells.endColumn && cells.firstRow < cells.endRow;
    const cSectorRange visited = anyCell ? cells : kNoCells;
    // Plants of one kind mostly follow each other: its bending is read once a run.
    const cVegetableProps* kind = nullptr;
    tKindBending bending = KindBending(nullptr);
    const tFrameWind wind = WindAt(tickMs);
    const tKeptPlant* plants = m_Plants.data();
    tPlantBendSpring* springs = m_Springs.data();
    for (size_t slot = 0, count = m_Plants.size(); slot < count; ++slot)
    {
        const tKeptPlant& kept = plants[slot];
        if (!LiesIn(kept, visited, area))
            continue;
        if (kept.kind != kind)
        {
            kind = kept.kind;
            bending = KindBending(kind);
        }
        Bend(kept, springs[slot], bending, wind);
    }
}

void cPlantBender::RefreshStale()
{
    m_AnyStale = false;
    for (size_t slot = 0; slot < m_Plants.size(); ++slot)
    {
        if (m_Plants[slot].stale)
            Refresh(slot);
    }
}

void cPlantBender::BendPlant(cVegetable& plant, int32_t tickMs)
{
    const auto slot = size_t(Keep(plant.GetBendTarget(0)));
    Refresh(slot);
    const tKeptPlant& kept = m_Plants[slot];
    if (m_Ties[slot].bends)
        Bend(kept, m_Springs[slot], KindBending(kept.kind), WindAt(tickMs));
}

int cPlantBender::Keep(cBendTarget& target)
{
    if (target.GetBendKeeper() != this)
    {
        // The spring is read before the target leaves another keeper, which hands it back.
        const tPlantBendSpring spring = target.Spring();
        if (iPlantBendKeeper* other = target.GetBendKeeper())
            other->Release(target.GetBendSlot());
        tKeptPlant kept{};
        kept.stale = true;
        m_AnyStale = true;
        m_Plants.push_back(kept);
        m_Springs.push_back(spring);
        m_Ties.push_back({&target, false, false});
        target.SetBendKeeper(this, int(m_Plants.size()) - 1);
    }
    return target.GetBendSlot();
}

void cPlantBender::Refresh(size_t slot)
{
    tKeptPlant& kept = m_Plants[slot];
    tKeptTie& tie = m_Ties[slot];
    const cBendTarget& target = *tie.target;
    const cVegetable& plant = target.GetPlant();
    kept.stale = false;
    kept.kind = plant.GetVegetableProps();
    const float height = plant.GetHeight();
    kept.factor = plant.GetBendFactor();
    kept.pull = kStiffness / height;
    cDynamicModel* bendModel = target.GetBendModel();
    kept.transform = bendModel ? &bendModel->GetBendTransform() : nullptr;
    tie.bends = kept.transform && !plant.GetHided() && height != 0;
    cModel* model = target.GetModel();
    iSceneRegistry* registry = model ? model->GetScene() : nullptr;
    iSectorGrid* grid = registry ? registry->GetSectorGrid() : nullptr;
    kept.cells = kNoCells;
    if (tie.filed && tie.bends && grid && grid == m_Grid)
    {
        // The box and cells the grid's own area query reads.
        if (!model->cBoundingHull::IsValid())
            model->UpdateHull();
        const Box3& box = model->cBoundingHull::GetBox();
        kept.minX = box.min.x;
        kept.minY = box.min.y;
        kept.maxX = box.max.x;
        kept.maxY = box.max.y;
        kept.cells = grid->CellRangeOfModel(*model);
    }
    if (!bendModel)
        return;
    c3dNode& baseNode = bendModel->GetChildNodes().count > 0 ? *bendModel->GetChildNodes()[0] : *bendModel;
    const Matrix4& base = baseNode.GetWorldMatrix();
    kept.base = {base.m[3][0], base.m[3][1], base.m[3][2]};
    const float x = bendModel->GetPosition().x;
    kept.lagged = std::isfinite(x);
    kept.lag = kept.lagged ? LagAt(x) : 0;
}

void cPlantBender::Release(int slot)
{
    if (slot < 0 || size_t(slot) >= m_Plants.size())
        return;
    cBendTarget& leaving = *m_Ties[size_t(slot)].target;
    const tPlantBendSpring spring = m_Springs[size_t(slot)];
    leaving.SetBendKeeper(nullptr, -1);
    leaving.Spring() = spring;
    DropSlot(size_t(slot));
}

void cPlantBender::DropSlot(size_t slot)
{
    const size_t last = m_Plants.size() - 1;
    if (slot != last)
    {
        m_Plants[slot] = m_Plants[last];
        m_Springs[slot] = m_Springs[last];
        m_Ties[slot] = m_Ties[last];
        m_Ties[slot].target->SetBendKeeper(this, int(slot));
    }
    m_Plants.pop_back();
    m_Springs.pop_back();
    m_Ties.pop_back();
}

void cPlantBender::ModelKeysChanged(cNamedObject& entity)
{
    if (!entity.IsA<cVegetable>())
        return;
    auto& plant = static_cast<cVegetable&>(entity);
    for (int i = 0; i < plant.GetBendTargetCount(); ++i)
    {
        cBendTarget& target = plant.GetBendTarget(i);
        const cModel* model = target.GetModel();
        const bool filed = model && m_Sources.findOwner && m_Sources.findOwner(model) == &entity;
        if (filed)
        {
            const auto slot = size_t(Keep(target));
            m_Ties[slot].filed = true;
            PlantChanged(int(slot));
        }
        else if (target.GetBendKeeper() == this && m_Ties[size_t(target.GetBendSlot())].filed)
            Release(target.GetBendSlot());
    }
}

void cPlantBender::ModelKeysCleared()
{
    for (size_t slot = m_Plants.size(); slot-- > 0;)
    {
        if (m_Ties[slot].filed)
            Release(int(slot));
    }
}

cPlantBender::tKindBending cPlantBender::KindBending(const cVegetableProps* kind)
{
    return kind ? tKindBending{kind->GetBendingStrength(), kind->GetBendingDamping()} : tKindBending{0, 0};
}

void cPlantBender::DeclareClass(cClass1& c)
{
    c.AddProperty("Strength", &cPlantBender::GetStrength, &cPlantBender::SetStrength);
    c.AddProperty("Speed", &cPlantBender::GetSpeed, &cPlantBender::SetSpeed);
    c.AddProperty("WindFrequency", &cPlantBender::GetWindFrequency, &cPlantBender::SetWindFrequency);
    c.AddProperty("MinimumAmplitude", &cPlantBender::GetMinimumAmplitude, &cPlantBender::SetMinimumAmplitude);
    c.AddProperty("DefaultDamping", &cPlantBender::GetDefaultDamping, &cPlantBender::SetDefaultDamping);
    c.AddProperty("Iterations", &cPlantBender::GetIterations, &cPlantBender::SetIterations);
    c.AddProperty("TableLength", &cPlantBender::GetTableLength, &cPlantBender::SetTableLength);
    c.AddProperty("WindDirection", &cPlantBender::GetWindDirection, &cPlantBender::SetWindDirection);
}
