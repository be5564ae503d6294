// cFOWBuffer: the reveal stamp of one whole-number radius for the fog of
// war: a square of bytes holding a disc that is solid over four fifths of
// its radius and fades linearly to 0 at its edge.
#pragma once

#include <cstdint>
#include <vector>

class cFOWBuffer
{
public:
    // A stamp of side trunc(2 x radius); radius below 1 gives an empty one.
    explicit cFOWBuffer(int radius);

    int GetSide() const { return m_Side; }
    uint8_t Get(int x, int y) const { return m_Cells[size_t(y) * size_t(m_Side) + size_t(x)]; }

private:
    int m_Side;
    std::vector<uint8_t> m_Cells;
};
