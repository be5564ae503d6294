#include "Editor/Tools/LandscapeModifiers.h"

#include "Editor/Tools/LandscapeWorld.h"
#include "Game/Terrain/LandscapeColorCoder.h"
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"

#include <cmath>

namespace
{
constexpr float kSmoothNormaliser = 0.14285715f;
} // namespace

void cHeightModifier::Activate()
{
    SetMap(GetWorld().maps ? GetWorld().maps->FindMap("HeightMap") : nullptr);
    ShowSettings(true);
}

void cHeightModifier::Deactivate() { ShowSettings(false); }

float cHeightModifier::Height(int x, int y) const
{
    const cTerrainMap& map = *GetMap();
    return float(map.GetValue(x, y)) * map.GetScale() + map.GetTranslation();
}

void cHeightModifier::ApplyCell(int x, int y, float weight)
{
    if (weight == 0 || !GetMap())
        return;
    StoreHeight(x, y, NewHeight(x, y, Height(x, y), weight));
}

void cHeightModifier::StoreHeight(int x, int y, float height)
{
    cTerrainMap& map = *GetMap();
    if (map.GetScale() == 0)
        return;
    const float raw = std::trunc((height - map.GetTranslation()) / map.GetScale());
    if (std::isnan(raw))
        return;
    const float highest = float(map.GetMaxValue());
    map.SetValue(x, y, raw <= 0 ? 0u : (raw >= highest ? map.GetMaxValue() : unsigned(raw)));
}

float cLandscapeToolAirbrush::NewHeight(int, int, float h, float weight) { return h + weight * m_Strength; }

void cHeightLevel::BeginApply() { m_WeightedSum = m_WeightSum = 0; }

void cHeightLevel::Accumulate(int x, int y, float weight)
{
    if (weight == 0 || !GetMap())
        return;
    m_WeightedSum += weight * Height(x, y);
    m_WeightSum += weight;
}

void cHeightLevel::EndAccumulate() { m_Level = m_WeightedSum == 0 ? 0 : m_WeightedSum / m_WeightSum; }

float cHeightLevel::NewHeight(int, int, float h, float weight) { return h - weight * (h - m_Level); }

float cHeightSet::NewHeight(int, int, float h, float weight) { return h - weight * (h - m_Target); }

float cHeightSmooth::NewHeight(int x, int y, float h, float weight)
{
    const float sides = Height(x, y) + Height(x + 1, y) + Height(x, y + 1) + Height(x - 1, y) + Height(x, y - 1);
    const float corners = Height(x + 1, y + 1) + Height(x + 1, y - 1) + Height(x - 1, y - 1) + Height(x - 1, y + 1);
    const float average = (sides + 0.5f * corners) * kSmoothNormaliser;
    return h - weight * (h - average);
}

cTerrainMapValueModifier::cTerrainMapValueModifier(const cLandscapeWorld& world, cTerrainMap& map)
    : cLandscapeModifier(world)
{
    SetMap(&map);
}

void cTerrainMapValueModifier::Activate()
{
    ShowSettings(true);
    SetOverlay(true);
}

void cTerrainMapValueModifier::Deactivate()
{
    ShowSettings(false);
    SetOverlay(false);
}

void cTerrainMapValueModifier::SetOverlay(bool on)
{
    if (GetWorld().coder)
        GetWorld().coder->SetOverlayMap(on ? GetMap()->GetName() : CString());
}

void cTerrainMapValueModifier::ApplyCell(int x, int y, float weight)
{
    if (weight == 0 || m_Value < 0)
        return;
    const unsigned value = unsigned(m_Value);
    GetMap()->SetValue(x, y, value > GetMap()->GetMaxValue() ? GetMap()->GetMaxValue() : value);
}
