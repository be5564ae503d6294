// The TCB key spline; see TcbSpline.h. Its tangent, ease and Hermite formulas
// are tSpline's (SplineMath.h).
#include "Common/System/TcbSpline.h"

#include "Common/System/SplineMath.h"

TcbSpline GlobalTcbSpline;

namespace
{
// The sampling routine's keys: uneven times, a zigzag in x-y.
constexpr float kSampleTimes[4] = {0.0f, 10.0f, 100.0f, 150.0f};
const tVec3<float> kSampleValues[4] = {{100, 100, 0}, {250, 300, 0}, {400, 200, 0}, {550, 250, 0}};
constexpr int kSampleFirstTime = 1;
constexpr int kSampleLastTime = 149;

// If `low` exceeds `high` the result is `low`, since that test runs last; a NaN fails both tests
// and comes back unchanged.
float ClampComponent(float r, float low, float high)
{
    if (r > high)
        r = high;
    if (r < low)
        r = low;
    return r;
}
} // namespace

void TcbKeyInit(TcbKey& key, float time, const tVec3<float>& value, float tension, float continuity, float bias,
                float easeTo, float easeFrom)
{
    key = {time, value, {0, 0, 0}, {0, 0, 0}, tension, continuity, bias, easeTo, easeFrom};
}

void TcbSplineAddKey(tArray<TcbKey>& keys, const TcbKey& key)
{
    keys.Add(key);
}

void TcbSplinePrepare(TcbSpline& spline)
{
    tArray<TcbKey>& keys = spline.keys;
    const int n = keys.count;
    if (n < 3)
        return;
    for (int i = 1; i <= n - 2; ++i)
        TcbKeyInnerTangents(keys[i], keys[i + 1], keys[i - 1]);
    TcbKeyStartTangent(keys[0], keys[1], keys[2]);
    TcbKeyEndTangent(keys[n - 1], keys[n - 2], keys[n - 3]);
}

void TcbKeyInnerTangents(TcbKey& key, const TcbKey& next, const TcbKey& previous)
{
    // The neighbours are passed in time order, earlier key first, the reverse of this function's
    // own parameters.
    SplineKeyTangents(key, previous, next);
}

void TcbKeyStartTangent(TcbKey& first, const TcbKey& second, const TcbKey& third)
{
    SplineKeyStartTangent(first, second, third);
}

void TcbKeyEndTangent(TcbKey& last, const TcbKey& before, const TcbKey& twoBefore)
{
    // Here too the older key goes first: with four keys the call gets keys[3], then keys[1], then
    // keys[2].
    SplineKeyEndTangent(last, twoBefore, before);
}

float TcbEase(float u, float easeFrom, float easeTo)
{
    return SplineEase(u, easeFrom, easeTo);
}

tVec3<float>& TcbSplineEvaluate(TcbSpline& spline, float time, tVec3<float>& result)
{
    if (spline.dirty)
        TcbSplinePrepare(spline);
    // Cleared even when there were too few keys to prepare, so whoever adds a key later must set
    // the flag again.
    spline.dirty = false;
    const tArray<TcbKey>& keys = spline.keys;
    const int n = keys.count;
    result = {0, 0, 0};
    if (n <= 0)
        return result;
    if (time < keys[0].time)
        return result = keys[0].value;
    if (time >= keys[n - 1].time)
        return result = keys[n - 1].value;
    for (int i = 0; i + 1 < n; ++i)
    {
        // A segment includes its first key's time and excludes its second's: with times 0, 10, 100
        // and 150, time 10 belongs to the second segment. Two keys at the same time form an empty
        // segment that is never chosen, and a NaN time matches none, leaving (0, 0, 0).
        if (!(keys[i].time <= time && time < keys[i + 1].time))
            continue;
        result = SplineHermite(keys[i], keys[i + 1], time);
        if (spline.clamp)
        {
            result.x = ClampComponent(result.x, spline.minValue, spline.maxValue);
            result.y = ClampComponent(result.y, spline.minValue, spline.maxValue);
            result.z = ClampComponent(result.z, spline.minValue, spline.maxValue);
        }
        break;
    }
    return result;
}

void TcbCombineTangents(float previous, float value, float next, float w0, float w1, float w2, float w3,
                        float& inTangent, float& outTangent)
{
    inTangent = (value - previous) * w0 + (next - value) * w1;
    outTangent = (value - previous) * w2 + (next - value) * w3;
}

void TcbSplineSample()
{
    // Emptying the list first keeps a repeated call at four keys instead of appending four more.
    GlobalTcbSpline.keys.SetCount(0);
    for (int i = 0; i < 4; ++i)
    {
        TcbKey key;
        TcbKeyInit(key, kSampleTimes[i], kSampleValues[i], 0, 0, 0, 0, 0);
        TcbSplineAddKey(GlobalTcbSpline.keys, key);
    }
    // TcbSplineAddKey does not set the flag, and without it the evaluation would use the zero
    // tangents of TcbKeyInit. The first evaluation clears it, so the tangents are computed once
    // for the whole loop.
    GlobalTcbSpline.dirty = true;
    tVec3<float> value;
    for (int t = kSampleFirstTime; t <= kSampleLastTime; ++t)
        TcbSplineEvaluate(GlobalTcbSpline, float(t), value);
}
