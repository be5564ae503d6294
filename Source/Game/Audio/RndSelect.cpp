#include "Game/Audio/RndSelect.h"

#include "Common/System/Random.h"

#include <algorithm>
#include <limits>

bool cRndSelect::Offer(int weight)
{
    weight = std::max(weight, 0);
    ++m_Count;
    m_TotalWeight += weight;
    // The streams draw below 32768: a larger total only loses resolution.
    const int total = int(std::min<int64_t>(m_TotalWeight, std::numeric_limits<int>::max()));
    const int r = cRandom::Instance()->RandomLogged(m_Stream, 1, total);
    return r <= weight;
}
