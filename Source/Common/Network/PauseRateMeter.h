// How often the multiplayer service starts a pause, in calls per second; the
// client reports it to the server in its cSysStat.
#pragma once

#include <cstdint>

namespace Network
{
class cPauseRateMeter
{
public:
    // rate = 1000 / (now - previous call); 1000 when both fall in one millisecond.
    float UpdateRate(uint32_t nowMs)
    {
        const uint32_t elapsed = nowMs - m_Previous;
        m_Previous = nowMs;
        m_Rate = elapsed == 0 ? 1000.0f : 1000.0f / static_cast<float>(elapsed);
        return m_Rate;
    }
    float Rate() const { return m_Rate; }
    // A game starts: no pause so far, counted from now.
    void Restart(uint32_t nowMs)
    {
        m_Previous = nowMs;
        m_Rate = 0;
    }
    // The rate falls to 0 once no pause has started for more than `spanMs`.
    void Expire(uint32_t nowMs, uint32_t spanMs)
    {
        if (nowMs - m_Previous > spanMs)
            m_Rate = 0;
    }

private:
    uint32_t m_Previous = 0;
    float m_Rate = 0;
};
} // namespace Network
