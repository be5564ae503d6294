/*
 * Fills the square stamp that the fog of war lays over its maps, one byte per cell by distance
 * from the cell at radius, radius.
 */
#include "Game/AI/FOWBuffer.h"

#include <cmath>

namespace
{
// The share of the radius over which the disc fades, in hundredths.
constexpr float kFOWFadePercent = 20.0f;
}

cFOWBuffer::cFOWBuffer(int radius) : m_Side(radius > 0 ? radius * 2 : 0), m_Cells(size_t(m_Side) * size_t(m_Side), 0)
{
    const int centre = m_Side / 2;
    const float outer = float(centre);
    const float fade = outer * kFOWFadePercent * 0.01f;
    for (int y = 0; y < m_Side; ++y)
    {
        for (int x = 0; x < m_Side; ++x)
        {
            const float dx = float(x - centre), dy = float(y - centre);
            const float h = std::sqrt(dx * dx + dy * dy);
            uint8_t value = 0;
            if (h < outer - fade)
                value = 255;
            else if (h < outer)
                value = uint8_t(std::trunc((outer - h) * 255.0f / fade));
            m_Cells[size_t(y) * size_t(m_Side) + size_t(x)] = value;
        }
    }
}
