/*
 * Works out how strongly a brush acts on a ground point: 1 or 0 for the point brush, a share of
 * the pressure for the others. The point and circular brushes measure through one row helper,
 * which rounds to float once, so that a weight asked for singly and one from a whole row agree.
 * The rectangular brush measures each axis by itself.
 */
#include "Editor/Tools/LandscapeBrushes.h"

#include "Platform/Framework/Wnd.h"

#include <algorithm>
#include <cmath>

namespace
{
// The brush's distance from the ground points of one row (one y), worked out
// wider and rounded once; the part across the row is summed once for all.
class cBrushRowDistance
{
public:
    // Ground points count as height 0, so centre.z adds to the distance: a centre 3 up with radius
    // 5 reaches only points less than 4 away on the ground.
    cBrushRowDistance(const tVec3<float>& centre, float y)
        : m_CentreX(centre.x), m_Across((long double)centre.z * centre.z + Square((long double)centre.y - y))
    {
    }
    long double SquaredAt(float x) const { return m_Across + Square((long double)m_CentreX - x); }
    static float Rounded(long double squared) { return float(std::sqrt(squared)); }
    float At(float x) const { return Rounded(SquaredAt(x)); }

private:
    static long double Square(long double d) { return d * d; }

    float m_CentreX;
    long double m_Across;
};
} // namespace

void cPointBrush::SetRadius(float radius)
{
    SetSize(radius, radius, radius);
    m_Radius = radius;
}

float cPointBrush::GetWeight(float x, float y) const
{
    return cBrushRowDistance(m_Position, y).At(x) < m_Radius ? 1.0f : 0.0f;
}

void cLandscapeBrush::UpdateFromCursor()
{
    cBrush::UpdateFromCursor();
    // Must follow the base call, or a z set there would enter the distance and shrink the circle.
    m_Position.z = 0;
}

void cLandscapeBrush::ShowProperties()
{
    if (m_PropertiesWindow)
        m_PropertiesWindow->ShowWindow(SW_SHOW);
}

void cLandscapeBrush::HideProperties()
{
    if (m_PropertiesWindow)
        m_PropertiesWindow->ShowWindow(SW_HIDE);
}

float cPressureBrush::Falloff(float distance, float size) const
{
    const float hard = size * m_Hardness;
    const float band = size * (1 - m_Hardness);
    // Size 10, hardness 0.5 and distance 7.5 give (7.5 - 5) / 5 = 0.5.
    return band > 0 ? (distance - hard) / band : 0.0f;
}

float cCircularBrush::GetWeight(float x, float y) const
{
    return WeightAtDistance(cBrushRowDistance(m_Position, y).At(x));
}

void cCircularBrush::GetRowWeights(int x0, int count, float step, float y, float* weights) const
{
    // Points well beyond the rim weigh 0 and points well inside the hard
    // core (and the rim) weigh the pressure, whatever the rounding of their
    // distance: the squared distance settles them without a square root.
    const float radius = m_Size.x;
    const float core = radius * m_Hardness;
    constexpr long double kMargin = 1e-5L;
    // Radius 10 and hardness 0.5 settle squares above 100.001 as 0 and below 24.99975 as the
    // pressure. A radius or core of no size switches its shortcut off, through infinity here and
    // -1 below.
    const long double beyond = radius > 0 ? (long double)radius * radius * (1 + kMargin) : HUGE_VALL;
    const long double sure = std::min(core, radius);
    const long double within = core > 0 && radius > 0 ? sure * sure * (1 - kMargin) : -1.0L;
    const cBrushRowDistance row(m_Position, y);
    for (int i = 0; i < count; ++i)
    {
        const long double squared = row.SquaredAt(float(x0 + i) * step);
        if (squared > beyond)
            weights[i] = 0;
        else if (squared < within)
            weights[i] = m_Pressure;
        else
            weights[i] = WeightAtDistance(cBrushRowDistance::Rounded(squared));
    }
}

float cCircularBrush::WeightAtDistance(float distance) const
{
    const float radius = m_Size.x;
    // Written negated so that a NaN distance weighs 0 as well.
    if (!(distance <= radius))
        return 0;
    if (distance < radius * m_Hardness)
        return m_Pressure;
    return (1 - Falloff(distance, radius)) * m_Pressure;
}

cRectangularBrush::cRectangularBrush() : cPressureBrush(1.0f) { SetSize(5, 5, 0); }

float cRectangularBrush::GetWeight(float x, float y) const
{
    const float dx = std::fabs(m_Position.x - x);
    const float dy = std::fabs(m_Position.y - y);
    if (!(dx <= m_Size.x) || !(dy <= m_Size.y))
        return 0;
    if (dx < m_Size.x * m_Hardness && dy < m_Size.y * m_Hardness)
        return m_Pressure;
    // The axis further into its falloff decides: size 5, hardness 0.5, dx 4 and dy 1 give falloffs
    // 0.6 and -0.6, hence 0.4 of the pressure.
    return m_Pressure * (1 - std::max(Falloff(dx, m_Size.x), Falloff(dy, m_Size.y)));
}
