// Evaluation of the keyed values with their random deviation (see KeyedValue.h).
#include "Common/System/KeyedValue.h"

#include "Common/System/Random.h"

namespace
{
// A deviation of d in a float keyed value draws whole steps of this size.
constexpr float kFloatStep = 0.1f;
constexpr float kStepsPerUnit = 10.0f;

// An integer from 0 to bound on the unsynchronised stream (0 for a negative bound).
int Draw(int bound)
{
    return cRandom::Instance()->Random(cRandom::eNotSynchronized, 0, bound);
}

int ByteOf(Argb colour, int shift)
{
    return static_cast<int>((colour >> shift) & 0xFF);
}

// Draws for each bound in order, then with `twoSided` a second round in the
// same order; each offset is its first draw less its second.
template <int N>
void DrawOffsets(const int (&bounds)[N], bool twoSided, int (&offsets)[N])
{
    for (int i = 0; i < N; ++i)
        offsets[i] = Draw(bounds[i]);
    if (!twoSided)
        return;
    for (int i = 0; i < N; ++i)
        offsets[i] -= Draw(bounds[i]);
}
} // namespace

float cKeyedFloat::GetValue(float t) const
{
    if (keys.count == 0)
        return defaultValue;
    const float value = InterpolateKeys(keys, t);
    float deviation;
    if (!NearestDeviation(t, deviation) || deviation == 0.0f)
        return value;
    const int steps = KeyedDetail::Truncate(kStepsPerUnit * deviation);
    float offset = kFloatStep * static_cast<float>(Draw(steps));
    if (IsSigned())
        offset -= kFloatStep * static_cast<float>(Draw(steps));
    return value + offset;
}

int cKeyedInt::GetValue(float t) const
{
    if (keys.count == 0)
        return defaultValue;
    const int value = InterpolateKeys(keys, t);
    int deviation;
    if (!NearestDeviation(t, deviation))
        return value;
    // 64-bit so that a hostile deviation cannot overflow the sum.
    int64_t offset = Draw(deviation);
    if (IsSigned())
        offset -= Draw(deviation);
    const int64_t result = value + offset;
    return static_cast<int>(result < INT32_MIN ? INT32_MIN : result > INT32_MAX ? INT32_MAX : result);
}

Argb cKeyedArgb::GetValue(float t) const
{
    if (keys.count == 0)
        return defaultValue;
    const Argb value = InterpolateKeys(keys, t);
    Argb deviation;
    if (!NearestDeviation(t, deviation))
        return value;
    // Opacity, red, green, blue: the high byte first.
    const int shifts[4] = {24, 16, 8, 0};
    const int bounds[4] = {ByteOf(deviation, 24), ByteOf(deviation, 16), ByteOf(deviation, 8), ByteOf(deviation, 0)};
    int offsets[4];
    DrawOffsets(bounds, IsSigned(), offsets);
    Argb result = 0;
    for (int i = 0; i < 4; ++i)
    {
        int channel = ByteOf(value, shifts[i]) + offsets[i];
        channel = channel < 0 ? 0 : channel > 255 ? 255 : channel;
        result |= static_cast<Argb>(channel) << shifts[i];
    }
    return result;
}

tVec2 cKeyedVec2::GetValue(float t) const
{
    if (keys.count == 0)
        return defaultValue;
    const tVec2 value = InterpolateKeys(keys, t);
    tVec2 deviation;
    if (!NearestDeviation(t, deviation))
        return value;
    const int bounds[2] = {KeyedDetail::Truncate(deviation.x), KeyedDetail::Truncate(deviation.y)};
    int offsets[2];
    DrawOffsets(bounds, IsSigned(), offsets);
    return {value.x + static_cast<float>(offsets[0]), value.y + static_cast<float>(offsets[1])};
}

tVec3<float> cKeyedVec3::GetValue(float t) const
{
    if (keys.count == 0)
        return defaultValue;
    const tVec3<float> value = InterpolateKeys(keys, t);
    tVec3<float> deviation;
    if (!NearestDeviation(t, deviation))
        return value;
    const int bounds[3] = {KeyedDetail::Truncate(deviation.x), KeyedDetail::Truncate(deviation.y),
                            KeyedDetail::Truncate(deviation.z)};
    int offsets[3];
    DrawOffsets(bounds, IsSigned(), offsets);
    return {value.x + static_cast<float>(offsets[0]), value.y + static_cast<float>(offsets[1]),
            value.z + static_cast<float>(offsets[2])};
}
