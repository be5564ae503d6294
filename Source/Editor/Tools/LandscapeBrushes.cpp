#include "Editor/Tools/LandscapeBrushes.h"

#include "Platform/Framework/Wnd.h"

#include <algorithm>
#include <cmath>

namespace
{
// The brush's distance from a ground point, worked out wider and rounded once.
float BrushDistance(const tVec3<float>& centre, float x, float y)
{
    const long double dx = (long double)centre.x - x;
    const long double dy = (long double)centre.y - y;
    const long double dz = centre.z;
    return float(std::sqrt(dz * dz + dy * dy + dx * dx));
}
} // namespace

void cPointBrush::SetRadius(float radius)
{
    SetSize(radius, radius, radius);
    m_Radius = radius;
}

float cPointBrush::GetWeight(float x, float y) const
{
    return BrushDistance(m_Position, x, y) < m_Radius ? 1.0f : 0.0f;
}

void cLandscapeBrush::UpdateFromCursor()
{
    cBrush::UpdateFromCursor();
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
    return band > 0 ? (distance - hard) / band : 0.0f;
}

float cCircularBrush::GetWeight(float x, float y) const
{
    const float distance = BrushDistance(m_Position, x, y);
    const float radius = m_Size.x;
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
    return m_Pressure * (1 - std::max(Falloff(dx, m_Size.x), Falloff(dy, m_Size.y)));
}
