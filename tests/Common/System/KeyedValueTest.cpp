// Keyed values: interpolation, the nearest key, and the random deviation.
#include "Common/System/KeyedValue.h"
#include "Common/System/Random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Checks keyed values: a list of time and value keys is blended at a given time, and a random
// deviation taken from the nearest key may be added. The deviation tests predict results by
// repeating the draws: they evaluate, rewind the generator to kSeed and draw again with the same
// bounds in the same order. That works only while the order and number of draws in GetValue stay
// as they are. The generator is a shared instance, so the fixture seeds it anew for each test.
template <class T>
void AddKey(tArray<tKey<T>>& keys, float time, T value)
{
    keys.Add(tKey<T>{time, value});
}

class KeyedValue : public testing::Test
{
protected:
    static constexpr int kSeed = 12345;

    // m_Random is declared last but has its initializer, which runs before this body, so the
    // pointer is ready here.
    KeyedValue() { m_Random->SetSeed(cRandom::eNotSynchronized, kSeed); }

    // Draws from stream 0 as an evaluation started at kSeed does.
    int Draw(int bound) { return m_Random->Random(cRandom::eNotSynchronized, 0, bound); }
    void Rewind() { m_Random->SetSeed(cRandom::eNotSynchronized, kSeed); }
    int StreamState() const { return m_Random->GetSeed(cRandom::eNotSynchronized); }

    cRandom* m_Random = cRandom::Instance();
};

TEST_F(KeyedValue, ConstructionDefaults)
{
    cKeyedFloat number;
    cKeyedArgb colour;
    EXPECT_EQ(number.GetValue(3), 0.0f);
    EXPECT_EQ(colour.GetValue(3), 0xFFFFFFFFu);
    EXPECT_EQ(cKeyedInt().GetValue(1), 0);
    EXPECT_FALSE(cKeyedBool().GetValue(1));
    EXPECT_TRUE(*number.GetSignedAddress());
    EXPECT_TRUE(*number.GetSecondFlagAddress());
    EXPECT_EQ(*number.GetTimeMaxAddress(), 100.0f);
    EXPECT_EQ(*number.GetValueMaxAddress(), 100.0f);
    EXPECT_EQ(*colour.GetValueMaxAddress(), 255.0f);
    EXPECT_EQ(*colour.GetValueMinAddress(), 0.0f);
    // With no keys and no deviations an evaluation gives the default and leaves the stream
    // untouched.
    EXPECT_EQ(StreamState(), kSeed);
}

// At 2.5 the ramp gives 10 + 10 * 0.25 = 12.5. Two keys at one time act as a step: the first value
// holds before that time, the second from it on, with no division by the zero gap.
TEST_F(KeyedValue, InterpolatesBetweenKeysAndHoldsTheEnds)
{
    cKeyedFloat ramp;
    AddKey(ramp.keys, 0.0f, 10.0f);
    AddKey(ramp.keys, 10.0f, 20.0f);
    cKeyedFloat sameTime;
    AddKey(sameTime.keys, 4.0f, 1.0f);
    AddKey(sameTime.keys, 4.0f, 9.0f);
    cKeyedFloat single;
    AddKey(single.keys, 5.0f, 7.0f);
    struct cCase
    {
        const cKeyedFloat& value;
        float time;
        float expected;
    };
    const cCase cases[] = {
        {ramp, 5, 15}, {ramp, -3, 10}, {ramp, 10, 20}, {ramp, 30, 20}, {ramp, 2.5f, 12.5f},
        {sameTime, 4, 9}, {sameTime, 3, 1}, {sameTime, 5, 9}, {single, -1, 7}, {single, 9, 7},
    };
    for (const cCase& c : cases)
        EXPECT_EQ(c.value.GetValue(c.time), c.expected) << c.time;
}

TEST_F(KeyedValue, EachKindBlendsInItsOwnWay)
{
    cKeyedInt integer;
    AddKey(integer.keys, 0.0f, 0);
    AddKey(integer.keys, 10.0f, 5);
    // 0 + 5 * 0.3 is 1.5, and the fraction is cut off, not rounded.
    EXPECT_EQ(integer.GetValue(3), 1);
    EXPECT_EQ(integer.GetValue(-3), 0);

    cKeyedArgb colour;
    AddKey<Argb>(colour.keys, 0.0f, 0x00000000);
    AddKey<Argb>(colour.keys, 1.0f, 0xFFFFFFFF);
    EXPECT_EQ(colour.GetValue(0.5f), 0x7F7F7F7Fu);
    cKeyedArgb opaque;
    AddKey<Argb>(opaque.keys, 0.0f, 0xFF000000);
    AddKey<Argb>(opaque.keys, 1.0f, 0xFFFFFFFF);
    // Opacity drops to 254 although both keys have 255: each end is scaled by half and cut to 127
    // before the two are added.
    EXPECT_EQ(opaque.GetValue(0.5f), 0xFE7F7F7Fu);

    cKeyedBool flag;
    AddKey(flag.keys, 0.0f, false);
    AddKey(flag.keys, 10.0f, true);
    AddKey(flag.keys, 20.0f, false);
    EXPECT_FALSE(flag.GetValue(0));
    // A flag is true wherever the blend is not zero, so it switches on just after the first key
    // and holds until the time of the last.
    EXPECT_TRUE(flag.GetValue(0.001f));
    EXPECT_TRUE(flag.GetValue(19.9f));
    EXPECT_FALSE(flag.GetValue(20));

    cKeyedVec3 position;
    AddKey(position.keys, 0.0f, tVec3<float>{0, 10, -2});
    AddKey(position.keys, 4.0f, tVec3<float>{4, 20, 2});
    const tVec3<float> at1 = position.GetValue(1);
    EXPECT_EQ(at1.x, 1.0f);
    EXPECT_EQ(at1.y, 12.5f);
    EXPECT_EQ(at1.z, -1.0f);

    cKeyedVec2 size;
    AddKey(size.keys, 0.0f, tVec2{2, 4});
    AddKey(size.keys, 2.0f, tVec2{4, 0});
    EXPECT_EQ(size.GetValue(1).x, 3.0f);
    EXPECT_EQ(size.GetValue(1).y, 2.0f);
}

// Halfway between two keys the later one wins: 5 gives key 1 and 15 gives key 2. An empty list
// also gives 0, so the caller must check the count before using the index.
TEST_F(KeyedValue, NearestKeyTakesTheLaterOneOnATie)
{
    tArray<tKey<float>> keys;
    EXPECT_EQ(InterpolateKeys(keys, 3.0f), 0.0f);
    EXPECT_EQ(FindNearestKey(keys, 3.0f), 0);
    AddKey(keys, 0.0f, 0.0f);
    EXPECT_EQ(FindNearestKey(keys, 3.0f), 0);
    AddKey(keys, 10.0f, 0.0f);
    AddKey(keys, 20.0f, 0.0f);
    const float times[] = {-5, 0, 4, 5, 6, 15, 19, 20, 99};
    const int nearest[] = {0, 0, 0, 1, 1, 2, 2, 2, 2};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(FindNearestKey(keys, times[i]), nearest[i]) << times[i];
}

// Nothing sorts the keys, so the blend has to cope with times that run backwards, with a repeated
// time and with a NaN time.
TEST_F(KeyedValue, KeysOutOfOrderStillGiveAValue)
{
    cKeyedFloat jumbled;
    for (float time : {5.0f, 1.0f, 9.0f, 3.0f, 3.0f, 0.0f})
        AddKey(jumbled.keys, time, time);
    for (float t : {-1.0f, 0.0f, 2.0f, 4.0f, 8.0f, 10.0f, NAN})
        EXPECT_FALSE(std::isnan(jumbled.GetValue(t))) << t;
}

TEST_F(KeyedValue, FloatDeviationDrawsInTenthsFromStreamZero)
{
    cKeyedFloat value;
    AddKey(value.keys, 0.0f, 10.0f);
    AddKey(value.keys, 10.0f, 20.0f);
    value.deviations.Add(0.0f);
    value.deviations.Add(2.5f);

    EXPECT_EQ(value.GetValue(2), 12.0f); // nearest deviation 0: no draw
    EXPECT_EQ(StreamState(), kSeed);

    // Another stream is watched to show that a deviation draws only from the unsynchronized one.
    const int syncState = m_Random->GetSeed(cRandom::eShot);
    const float twoSided = value.GetValue(8);
    const int after = StreamState();
    Rewind();
    const int r1 = Draw(25);
    const int r2 = Draw(25);
    EXPECT_EQ(after, StreamState());
    // A deviation of 2.5 becomes a bound of 25 tenths. At time 8 the blend is 18 and key 1 is
    // nearest; the first draw is added and the second subtracted.
    EXPECT_EQ(twoSided, 18.0f + (0.1f * float(r1) - 0.1f * float(r2)));
    EXPECT_EQ(m_Random->GetSeed(cRandom::eShot), syncState);

    // Unsigned values only add, so a deviation of 1 keeps the result from 20 to 21. The small
    // excess in the limit allows for float rounding.
    value.SetSigned(false);
    value.deviations[1] = 1.0f;
    for (int i = 0; i < 50; ++i)
    {
        const float v = value.GetValue(10);
        EXPECT_GE(v, 20.0f);
        EXPECT_LE(v, 21.0001f);
        EXPECT_NEAR(std::round((v - 20.0f) * 10.0f), (v - 20.0f) * 10.0f, 1e-3);
    }
}

TEST_F(KeyedValue, OneDeviationServesEveryKey)
{
    cKeyedInt value;
    AddKey(value.keys, 0.0f, 100);
    AddKey(value.keys, 10.0f, 200);
    AddKey(value.keys, 20.0f, 300);
    value.deviations.Add(0);
    value.SetSigned(false);
    // A deviation of 0 still draws (and the draw is 0).
    EXPECT_EQ(value.GetValue(20), 300);
    // Integers differ here from floats, which skip the draw when the deviation is 0.
    EXPECT_NE(StreamState(), kSeed);

    value.deviations[0] = 7;
    value.deviations.Add(1000); // past the keys' count: never used
    value.deviations.Add(1000);
    value.deviations.Add(1000);
    Rewind();
    const int got = value.GetValue(0);
    Rewind();
    EXPECT_EQ(got, 100 + Draw(7));
    value.SetSigned(true);
    Rewind();
    const int twoSided = value.GetValue(0);
    Rewind();
    // Drawn in its own statement, because C++ does not fix the order in which two calls within one
    // expression run.
    const int first = Draw(7);
    EXPECT_EQ(twoSided, 100 + first - Draw(7));
}

// All four channels take their first draw before any takes its second, from opacity down to blue.
// Green starts at 0 and blue at 5, so the subtraction can push them below 0, where they are
// clamped.
TEST_F(KeyedValue, ColourDeviationDrawsPerChannelAndClamps)
{
    cKeyedArgb value;
    AddKey<Argb>(value.keys, 0.0f, 0xF0800005); // opacity 240, red 128, green 0, blue 5
    value.deviations.Add(0x40102030);
    const Argb got = value.GetValue(0);
    Rewind();
    int first[4];
    for (int i = 0; i < 4; ++i)
        first[i] = Draw(int((0x40102030u >> (24 - 8 * i)) & 0xFF));
    int channel[4] = {240, 128, 0, 5};
    Argb expected = 0;
    for (int i = 0; i < 4; ++i)
    {
        channel[i] += first[i] - Draw(int((0x40102030u >> (24 - 8 * i)) & 0xFF));
        channel[i] = channel[i] < 0 ? 0 : channel[i] > 255 ? 255 : channel[i];
        expected |= Argb(channel[i]) << (24 - 8 * i);
    }
    EXPECT_EQ(got, expected);
}

// Fractions of a deviation are cut off: 5.9 gives a bound of 5 and 0.5 a bound of 0, which still
// uses up a draw.
TEST_F(KeyedValue, VectorDeviationDrawsWholeUnitsPerComponent)
{
    cKeyedVec3 value;
    AddKey(value.keys, 0.0f, tVec3<float>{1, 2, 3});
    value.deviations.Add(tVec3<float>{5.9f, 0.5f, 30});
    const tVec3<float> got = value.GetValue(0);
    Rewind();
    const int x = Draw(5), y = Draw(0), z = Draw(30);
    EXPECT_EQ(got.x, 1.0f + float(x - Draw(5)));
    EXPECT_EQ(got.y, 2.0f + float(y - Draw(0)));
    EXPECT_EQ(got.z, 3.0f + float(z - Draw(30)));
}

// In tenths, 1e30 is far beyond an int, and any addition to INT32_MAX would overflow; the sum must
// stop at the limit.
TEST_F(KeyedValue, HostileDeviationsStayDefined)
{
    cKeyedFloat number;
    AddKey(number.keys, 0.0f, 1.0f);
    number.deviations.Add(1e30f);
    EXPECT_FALSE(std::isnan(number.GetValue(0)));
    number.deviations[0] = NAN;
    EXPECT_FALSE(std::isnan(number.GetValue(0)));
    cKeyedInt integer;
    AddKey(integer.keys, 0.0f, INT32_MAX);
    integer.deviations.Add(INT32_MAX);
    integer.SetSigned(false);
    EXPECT_EQ(integer.GetValue(0), INT32_MAX);
}
} // namespace
