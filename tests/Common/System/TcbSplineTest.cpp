// The TCB key spline: Hermite segments over all keys, ease and clamp.
#include "Common/System/TcbSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
struct cKeySpec
{
    float time;
    tVec3<float> value;
};

// Adds keys with zero tension, continuity, bias and ease, then sets the flag so that the next
// evaluation prepares the tangents.
void Fill(TcbSpline& spline, const std::vector<cKeySpec>& keys)
{
    for (const cKeySpec& k : keys)
    {
        TcbKey key;
        TcbKeyInit(key, k.time, k.value, 0, 0, 0, 0, 0);
        TcbSplineAddKey(spline.keys, key);
    }
    spline.dirty = true;
}

float X(TcbSpline& spline, float time)
{
    tVec3<float> r;
    return TcbSplineEvaluate(spline, time, r).x;
}
} // namespace

TEST(TcbSpline, EmptyAndOneKey)
{
    TcbSpline empty;
    tVec3<float> r = {9, 9, 9};
    // An empty spline gives zero and not the nines that were in the result before.
    EXPECT_EQ((tVec3<float>{0, 0, 0}), TcbSplineEvaluate(empty, 1, r));

    TcbSpline one;
    Fill(one, {{2, {4, 5, 6}}});
    for (float t : {-1.0f, 2.0f, 9.0f})
        EXPECT_EQ((tVec3<float>{4, 5, 6}), TcbSplineEvaluate(one, t, r));
}

TEST(TcbSpline, TwoKeysAreAHermiteSegmentWithZeroTangents)
{
    TcbSpline spline;
    Fill(spline, {{0, {10, 0, 0}}, {2, {20, 0, 0}}});
    EXPECT_FLOAT_EQ(15.0f, X(spline, 1));
    // The tangents are zero, so a quarter of the way the end value weighs 3/16 - 2/64 = 0.15625
    // and the result is 10 + 1.5625. A straight line would give 12.5.
    EXPECT_FLOAT_EQ(11.5625f, X(spline, 0.5f));
    EXPECT_FLOAT_EQ(10.0f, X(spline, -1));
    EXPECT_FLOAT_EQ(20.0f, X(spline, 2));
    EXPECT_FLOAT_EQ(20.0f, X(spline, 5));
    EXPECT_FALSE(spline.dirty);
}

TEST(TcbSpline, ThreeKeysTangentsAndValues)
{
    TcbSpline spline;
    Fill(spline, {{0, {0, 0, 0}}, {1, {10, 0, 0}}, {2, {0, 0, 0}}});
    // A start tangent of 15 weighted by 1/8 and the middle value 10 weighted by 1/2 add up to
    // 6.875; the second half mirrors the first.
    EXPECT_FLOAT_EQ(6.875f, X(spline, 0.5f));
    EXPECT_FLOAT_EQ(6.875f, X(spline, 1.5f));
    EXPECT_FLOAT_EQ(0.0f, spline.keys[1].inTangent.x);
    EXPECT_FLOAT_EQ(0.0f, spline.keys[1].outTangent.x);
    EXPECT_FLOAT_EQ(15.0f, spline.keys[0].outTangent.x);
    EXPECT_FLOAT_EQ(-15.0f, spline.keys[2].inTangent.x);
    // The two tangents no segment uses keep their added values.
    EXPECT_FLOAT_EQ(0.0f, spline.keys[0].inTangent.x);
    EXPECT_FLOAT_EQ(0.0f, spline.keys[2].outTangent.x);
}

TEST(TcbSpline, ClampAppliesToSegmentsOnly)
{
    TcbSpline spline;
    Fill(spline, {{0, {0, 0, 0}}, {1, {10, 0, 0}}, {2, {0, 0, 0}}});
    spline.clamp = true;
    spline.minValue = 0;
    spline.maxValue = 5;
    tVec3<float> r;
    // The free curve is at 6.875 here, so the upper bound cuts it to 5. The bounds hold for each
    // component.
    EXPECT_EQ((tVec3<float>{5, 0, 0}), TcbSplineEvaluate(spline, 0.5f, r));
    EXPECT_EQ((tVec3<float>{5, 0, 0}), TcbSplineEvaluate(spline, 1, r));
    EXPECT_EQ((tVec3<float>{0, 0, 0}), TcbSplineEvaluate(spline, 2, r));

    TcbSpline before;
    Fill(before, {{0, {-7, 20, 0}}, {1, {1, 1, 1}}});
    before.clamp = true;
    before.minValue = 0;
    before.maxValue = 5;
    // Before the first key its value is returned as it is, so -7 and 20 pass although both lie
    // outside 0 to 5.
    EXPECT_EQ((tVec3<float>{-7, 20, 0}), TcbSplineEvaluate(before, -1, r));

    // Crossed bounds: the lower one wins.
    spline.minValue = 3;
    spline.maxValue = 1;
    // The upper bound takes 6.875 down to 1, then the lower one raises it to 3; the zeros in y and
    // z are raised to 3 as well.
    EXPECT_EQ((tVec3<float>{3, 3, 3}), TcbSplineEvaluate(spline, 0.5f, r));
}

TEST(TcbSpline, TimeThatNoSegmentBracketsGivesZero)
{
    TcbSpline spline;
    Fill(spline, {{0, {1, 1, 1}}, {5, {2, 2, 2}}, {6, {4, 4, 4}}});
    tVec3<float> r = {9, 9, 9};
    // Comparisons with NaN are false, so the time counts neither as outside the keys nor as within
    // a segment.
    EXPECT_EQ((tVec3<float>{0, 0, 0}), TcbSplineEvaluate(spline, std::nanf(""), r));
}

TEST(TcbSpline, EaseAndContinuityParameters)
{
    EXPECT_NEAR(0.125f, TcbEase(0.25f, 0.5f, 0.5f), 1e-6f);
    EXPECT_NEAR(0.875f, TcbEase(0.75f, 0.5f, 0.5f), 1e-6f);
    // Ease amounts that add up to more than 1 are scaled to a sum of 1, so 0.8 and 0.8 act like
    // 0.5 and 0.5.
    EXPECT_NEAR(0.125f, TcbEase(0.25f, 0.8f, 0.8f), 1e-6f);
    EXPECT_NEAR(0.875f, TcbEase(0.75f, 0.8f, 0.8f), 1e-6f);

    // Uneven spacing, continuity and bias: the formula term by term.
    TcbKey p, k, n;
    TcbKeyInit(p, 0, {0, 0, 0}, 0, 0, 0, 0, 0);
    TcbKeyInit(k, 1, {10, 0, 0}, 0.2f, 0.5f, -0.4f, 0, 0);
    TcbKeyInit(n, 4, {16, 0, 0}, 0, 0, 0, 0, 0);
    // The next key is passed before the previous one. The time gaps are 1 and 3 and the value
    // steps 10 and 6, so swapping the neighbours would change the result.
    TcbKeyInnerTangents(k, n, p);
    const float e = 1.0f / 2.0f, c = 0.5f;
    // The factors are 0.5 + 0.5 - 0.25 = 0.75 for the incoming side and 1.5 + 0.5 - 0.75 = 1.25
    // for the outgoing one. With l = 0.4 the tangents come to 0.75 * (1.2 + 5.04) = 4.68 and 1.25
    // * (3.6 + 1.68) = 6.6.
    const float aIn = e * 1 + c - e * 1 * c, aOut = e * 3 + c - e * 3 * c;
    const float l = 0.8f * 0.5f;
    EXPECT_NEAR(aIn * (l * 0.5f * 0.6f * 10 + l * 1.5f * 1.4f * 6), k.inTangent.x, 1e-4f);
    EXPECT_NEAR(aOut * (l * 1.5f * 0.6f * 10 + l * 0.5f * 1.4f * 6), k.outTangent.x, 1e-4f);

    float in, out;
    // The steps between the three values are 3 and 6; the first pair of weights forms the incoming
    // tangent and the second pair the outgoing one.
    TcbCombineTangents(1, 4, 10, 0.5f, 0.25f, 2, 1, in, out);
    EXPECT_FLOAT_EQ(3 * 0.5f + 6 * 0.25f, in);
    EXPECT_FLOAT_EQ(3 * 2.0f + 6 * 1.0f, out);
}

TEST(TcbSpline, SamplingRoutineFillsAndPreparesTheGlobalSpline)
{
    TcbSplineSample();
    ASSERT_EQ(4, GlobalTcbSpline.keys.count);
    EXPECT_FALSE(GlobalTcbSpline.dirty);
    EXPECT_EQ(150.0f, GlobalTcbSpline.keys[3].time);
    EXPECT_NE(0.0f, GlobalTcbSpline.keys[1].outTangent.x);
    // The spline is global and keeps its keys between calls, so a count still at 4 shows that the
    // routine does not append to what it left before.
    TcbSplineSample();
    EXPECT_EQ(4, GlobalTcbSpline.keys.count);
}
