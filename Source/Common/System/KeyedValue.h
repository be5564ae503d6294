// Keyed values: parameters that change over a time line.
//
// A keyed value is a list of {time, value} keys interpolated linearly, a
// default used when there are no keys, and an optional random deviation per
// key that gives every evaluation some local variety. Particle systems keep
// their per-particle parameters this way (size, colour, opacity, speed,
// forces) and movements some of their curves. The random part draws from the
// unsynchronised stream 0, so it never touches what the peers of a network
// game must agree on, and evaluation allocates nothing.
//
// InterpolateKeys and FindNearestKey are shared with the particle code.
#pragma once

#include "Common/Image/Argb.h"
#include "Common/Math/Vector.h"
#include "Common/System/Array.h"

#include <cstdint>

template <class T>
struct tKey
{
    float time;
    T value;
};

namespace KeyedDetail
{
// Truncation toward zero that stays defined for values from data files:
// NaN gives 0 and values beyond the int range its ends.
inline int Truncate(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int>(value);
}

// The index of the first key whose time is past t, found by bisection
// (1 for a single key; never 0). Keys out of time order still end it.
template <class T>
int FindUpperKey(const tArray<tKey<T>>& keys, float t)
{
    int lo = 0;
    int hi = keys.count;
    if (hi <= 1)
        return 1;
    for (;;)
    {
        const int mid = (lo + hi) / 2;
        int index = mid;
        if (keys[mid].time > t)
        {
            hi = mid;
            index = lo;
        }
        if (hi - index == 1)
            return hi;
        lo = index;
    }
}

inline float Blend(float p, float q, float s)
{
    return (1.0f - s) * p + s * q;
}

inline int Blend(int p, int q, float s)
{
    return Truncate((1.0f - s) * static_cast<float>(p) + s * static_cast<float>(q));
}

inline bool Blend(bool p, bool q, float s)
{
    return (1.0f - s) * (p ? 1.0f : 0.0f) + s * (q ? 1.0f : 0.0f) != 0.0f;
}

// Each channel's two halves are truncated before they are added.
inline Argb Blend(Argb p, Argb q, float s)
{
    Argb result = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const float a = static_cast<float>((p >> shift) & 0xFF);
        const float b = static_cast<float>((q >> shift) & 0xFF);
        const Argb channel = static_cast<Argb>(static_cast<int>((1.0f - s) * a) + static_cast<int>(s * b));
        result |= (channel & 0xFF) << shift;
    }
    return result;
}

inline tVec2 Blend(const tVec2& p, const tVec2& q, float s)
{
    return {Blend(p.x, q.x, s), Blend(p.y, q.y, s)};
}

inline tVec3<float> Blend(const tVec3<float>& p, const tVec3<float>& q, float s)
{
    return {Blend(p.x, q.x, s), Blend(p.y, q.y, s), Blend(p.z, q.z, s)};
}
} // namespace KeyedDetail

// The keys' value at time t: the first key's value before it, the last
// key's at or after it, a linear blend between; with no keys, zero (false).
template <class T>
T InterpolateKeys(const tArray<tKey<T>>& keys, float t)
{
    if (keys.count <= 0)
        return T{};
    const int hi = KeyedDetail::FindUpperKey(keys, t);
    const tKey<T>& p = keys[hi - 1];
    if (hi >= keys.count || keys[hi].time == p.time)
        return p.value;
    const tKey<T>& q = keys[hi];
    float s = (t - p.time) / (q.time - p.time);
    if (!(s >= 0.0f)) // NaN as well
        s = 0.0f;
    if (s > 1.0f)
        s = 1.0f;
    return KeyedDetail::Blend(p.value, q.value, s);
}

// The index of the key nearest to time t; a tie goes to the later key.
template <class T>
int FindNearestKey(const tArray<tKey<T>>& keys, float t)
{
    if (keys.count < 2)
        return 0;
    const int hi = KeyedDetail::FindUpperKey(keys, t);
    const int a = hi == keys.count ? 0 : hi;
    const int b = hi - 1 > 0 ? hi - 1 : 0;
    const float toA = keys[a].time - t;
    const float toB = keys[b].time - t;
    return (toA < 0 ? -toA : toA) > (toB < 0 ? -toB : toB) ? b : a;
}

// The flags and ranges every keyed value with deviations keeps for its
// owners and the editor; evaluation reads only `signed`.
class cKeyedRange
{
public:
    explicit cKeyedRange(float valueMax) : m_ValueMax(valueMax) {}
    virtual ~cKeyedRange() = default;

    virtual void SetSigned(bool value) { m_Signed = value; }
    virtual bool* GetSignedAddress() { return &m_Signed; }
    virtual void SetSecondFlag(bool value) { m_SecondFlag = value; }
    virtual bool* GetSecondFlagAddress() { return &m_SecondFlag; }
    virtual void SetTimeMin(float value) { m_TimeMin = value; }
    virtual float* GetTimeMinAddress() { return &m_TimeMin; }
    virtual void SetTimeMax(float value) { m_TimeMax = value; }
    virtual float* GetTimeMaxAddress() { return &m_TimeMax; }
    virtual void SetValueMin(float value) { m_ValueMin = value; }
    virtual float* GetValueMinAddress() { return &m_ValueMin; }
    virtual void SetValueMax(float value) { m_ValueMax = value; }
    virtual float* GetValueMaxAddress() { return &m_ValueMax; }

    bool IsSigned() const { return m_Signed; }

private:
    bool m_Signed = true;     // the deviation applies in both directions
    bool m_SecondFlag = true; // kept for the owners
    float m_TimeMin = 0.0f;
    float m_TimeMax = 100.0f;
    float m_ValueMin = 0.0f;
    float m_ValueMax;
};

// Keys, default and per-key deviations of one value kind.
template <class T, class Deviation>
class tKeyedValue : public cKeyedRange
{
public:
    tKeyedValue(T defaultValue, float valueMax) : cKeyedRange(valueMax), defaultValue(defaultValue) {}

    tArray<tKey<T>> keys;
    T defaultValue;
    tArray<Deviation> deviations; // one per key, in key order

protected:
    // The deviation of the key nearest to t (the last one when there are
    // fewer deviations than keys); false when there are none.
    bool NearestDeviation(float t, Deviation& deviation) const
    {
        if (deviations.count == 0)
            return false;
        int i = FindNearestKey(keys, t);
        if (i >= deviations.count)
            i = deviations.count - 1;
        deviation = deviations[i];
        return true;
    }
};

class cKeyedFloat : public tKeyedValue<float, float>
{
public:
    cKeyedFloat() : tKeyedValue(0.0f, 100.0f) {}
    // The deviation is in steps of 0.1.
    float GetValue(float t) const;
};

class cKeyedInt : public tKeyedValue<int, int>
{
public:
    cKeyedInt() : tKeyedValue(0, 100.0f) {}
    int GetValue(float t) const;
};

// The deviation holds one byte per channel, in the channel positions of Argb.
class cKeyedArgb : public tKeyedValue<Argb, Argb>
{
public:
    static constexpr Argb kOpaqueWhite = 0xFFFFFFFF;

    cKeyedArgb() : tKeyedValue(kOpaqueWhite, 255.0f) {}
    Argb GetValue(float t) const;
};

// One deviation per component, in whole units.
class cKeyedVec2 : public tKeyedValue<tVec2, tVec2>
{
public:
    cKeyedVec2() : tKeyedValue(tVec2{0.0f, 0.0f}, 100.0f) {}
    tVec2 GetValue(float t) const;
};

class cKeyedVec3 : public tKeyedValue<tVec3<float>, tVec3<float>>
{
public:
    cKeyedVec3() : tKeyedValue(tVec3<float>{0.0f, 0.0f, 0.0f}, 100.0f) {}
    tVec3<float> GetValue(float t) const;
};

// No random part.
class cKeyedBool
{
public:
    virtual ~cKeyedBool() = default;

    tArray<tKey<bool>> keys;
    bool defaultValue = false;

    bool GetValue(float t) const { return keys.count == 0 ? defaultValue : InterpolateKeys(keys, t); }
};
