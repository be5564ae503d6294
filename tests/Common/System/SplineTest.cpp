// tSpline: evaluation, tangents, ease, runs and the camera-path key file.
#include "Common/System/Spline.h"

#include "Common/Math/Vector.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A seven-float value like the camera controller's camera state.
struct cState
{
    float f[7];
};

// Works component by component, as do the difference and the scaling below; together they let the
// spline template blend a struct as it blends a float.
cState operator+(const cState& a, const cState& b)
{
    cState r;
    for (int i = 0; i < 7; ++i)
        r.f[i] = a.f[i] + b.f[i];
    return r;
}

cState operator-(const cState& a, const cState& b)
{
    cState r;
    for (int i = 0; i < 7; ++i)
        r.f[i] = a.f[i] - b.f[i];
    return r;
}

cState operator*(const cState& a, float s)
{
    cState r;
    for (int i = 0; i < 7; ++i)
        r.f[i] = a.f[i] * s;
    return r;
}

// Gives the seven components different values, so a swapped or shifted one shows up in a
// comparison: State(1) holds 1 to 7.
cState State(float base)
{
    cState s;
    for (int i = 0; i < 7; ++i)
        s.f[i] = base + float(i);
    return s;
}

using FloatSpline = tSpline<float>;

FloatSpline MakeFloatSpline(const std::vector<std::pair<float, float>>& keys, float tension = 0)
{
    FloatSpline spline;
    for (const auto& [time, value] : keys)
    {
        FloatSpline::cKey key;
        key.Init(value, kSplineSmooth, time, tension, 0, 0, 0, 0);
        spline.AddKey(key);
    }
    // Evaluation prepares tangents when this flag is set; later edits to a key go unnoticed until
    // the caller sets it again.
    spline.dirty = true;
    return spline;
}

class SplineKeyFileTest : public testing::Test
{
protected:
    // Builds a path with values 10 apart and times 2.5 apart. Tension grows by 0.1 per key and the
    // other parameters differ from each other, so fields mixed up in a file would not compare
    // equal.
    tSpline<cState> MakePath(int count)
    {
        tSpline<cState> path;
        for (int i = 0; i < count; ++i)
        {
            tSpline<cState>::cKey key;
            key.Init(State(float(i * 10)), kSplineSmooth, float(i) * 2.5f, 0.1f * float(i), -0.5f, 0.25f, 0.3f, 0.6f);
            path.AddKey(key);
        }
        path.dirty = true;
        path.PrepareTangents(); // gives the ends their run kinds and tangents
        return path;
    }

    // The tree must be declared before the guard: the guard is built from its root, and members
    // are destroyed in reverse order, so the guard goes first.
    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
};
} // namespace

TEST(Spline, OneKeyEverywhere)
{
    FloatSpline spline = MakeFloatSpline({{3, 42}});
    // With one key there is no segment to blend, so a time before, at or after it gives the key's
    // value exactly.
    for (float t : {-10.0f, 3.0f, 100.0f})
        EXPECT_EQ(42.0f, spline.Evaluate(t));
}

TEST(Spline, TwoKeysAreAStraightLine)
{
    // A two-key run is linear: time 0.5 is a quarter of the way, giving 10 + 0.25 * 10 = 12.5.
    // Times outside the keys hold the nearer end's value.
    FloatSpline spline = MakeFloatSpline({{0, 10}, {2, 20}});
    EXPECT_FLOAT_EQ(15.0f, spline.Evaluate(1));
    EXPECT_FLOAT_EQ(12.5f, spline.Evaluate(0.5f));
    EXPECT_FLOAT_EQ(10.0f, spline.Evaluate(-1));
    EXPECT_FLOAT_EQ(20.0f, spline.Evaluate(2));
    EXPECT_FLOAT_EQ(20.0f, spline.Evaluate(5));
}

TEST(Spline, ThreeKeysTangentsAndValues)
{
    FloatSpline spline = MakeFloatSpline({{0, 0}, {1, 10}, {2, 0}});
    // The slopes 10 and -10 cancel at the middle key, and the start tangent is 1.5 * 10 - 0.5 * 0
    // = 15. Halfway through the segment the Hermite weights are 1/8 for that tangent and 1/2 for
    // the next value: 15/8 + 10/2 = 6.875.
    EXPECT_FLOAT_EQ(6.875f, spline.Evaluate(0.5f));
    // The checks from here on read what the first Evaluate left behind: it prepared the keys and
    // cleared the flag.
    EXPECT_FALSE(spline.dirty);
    // All three keys were added as smooth; preparation turned the outer two into the ends of a
    // run.
    EXPECT_EQ(kSplineRunStart, spline.keys[0].kind);
    EXPECT_EQ(kSplineSmooth, spline.keys[1].kind);
    EXPECT_EQ(kSplineRunEnd, spline.keys[2].kind);
    EXPECT_FLOAT_EQ(0.0f, spline.keys[1].inTangent);
    EXPECT_FLOAT_EQ(0.0f, spline.keys[1].outTangent);
    EXPECT_FLOAT_EQ(15.0f, spline.keys[0].outTangent);
    // Mirrors the start: 1.5 * -10 - 0.5 * 0 = -15.
    EXPECT_FLOAT_EQ(-15.0f, spline.keys[2].inTangent);
    EXPECT_FLOAT_EQ(6.875f, spline.Evaluate(1.5f));
    EXPECT_FLOAT_EQ(10.0f, spline.Evaluate(1));
}

TEST(Spline, CollinearKeysReproduceTheLine)
{
    // With equal slopes the inner tangents are (10 + 10) / 2 and the end tangents 1.5 * 10 - 0.5 *
    // 10, so each used tangent is 10 and the cubic collapses to the line.
    FloatSpline spline = MakeFloatSpline({{0, 0}, {1, 10}, {2, 20}, {3, 30}});
    EXPECT_FLOAT_EQ(15.0f, spline.Evaluate(1.5f));
    for (int i = 0; i < 4; ++i)
    {
        // The first key's incoming and the last key's outgoing tangent belong to no segment, so
        // they are left out of the check.
        if (i > 0)
        {
            EXPECT_FLOAT_EQ(10.0f, spline.keys[i].inTangent);
        }
        if (i < 3)
        {
            EXPECT_FLOAT_EQ(10.0f, spline.keys[i].outTangent);
        }
    }
    for (float t = 0; t <= 3; t += 0.25f)
        EXPECT_NEAR(10 * t, spline.Evaluate(t), 1e-4f);
}

TEST(Spline, VectorCurveMatchesThePerComponentFloatCurve)
{
    tSpline<tVec3<float>> spline;
    // Uneven gaps, together with nonzero tension, continuity and bias, bring the whole tangent
    // formula into play; equally spaced keys with zero parameters would hide an error in it.
    const float times[] = {0, 1, 3, 4};
    const tVec3<float> values[] = {{0, 5, 1}, {10, 2, 1}, {0, -4, 1}, {7, 0, 1}};
    FloatSpline xs;
    for (int i = 0; i < 4; ++i)
    {
        tSpline<tVec3<float>>::cKey key;
        key.Init(values[i], kSplineSmooth, times[i], 0.2f, 0.1f, -0.3f, 0, 0);
        spline.AddKey(key);
        FloatSpline::cKey x;
        x.Init(values[i].x, kSplineSmooth, times[i], 0.2f, 0.1f, -0.3f, 0, 0);
        xs.AddKey(x);
    }
    spline.dirty = xs.dirty = true;
    // The range passes both ends, so the holding of the end values is compared as well as the
    // segments.
    for (float t = -1; t <= 5; t += 0.5f)
        EXPECT_FLOAT_EQ(xs.Evaluate(t), spline.Evaluate(t).x) << t;
    // The z values are all 1, so their differences and tangents vanish and the curve must stay at
    // 1 for any parameters.
    EXPECT_FLOAT_EQ(1.0f, spline.Evaluate(2.2f).z);
}

TEST(Spline, EaseTable)
{
    struct Case
    {
        float u, easeFrom, easeTo, expected;
    };
    // With k = 1 / (2 - from - to), the start follows k * u * u / from: for 0.1 and 0.3 that is
    // 0.01 / (1.7 * 0.3) = 0.0196078. The middle is k * (2u - from), so 0.5 gives 0.7 / 1.7 =
    // 0.4117647. Amounts adding up to more than 1 are scaled down, which is why 0.8 and 0.8 match
    // 0.5 and 0.5; two zeros return u unchanged.
    const Case cases[] = {
        {0.25f, 0.5f, 0.5f, 0.125f}, {0.5f, 0.5f, 0.5f, 0.5f},    {0.75f, 0.5f, 0.5f, 0.875f},
        {0.25f, 0.8f, 0.8f, 0.125f}, {0.75f, 0.8f, 0.8f, 0.875f}, {0.1f, 0.3f, 0, 0.0196078f},
        {0.5f, 0.3f, 0, 0.4117647f}, {0.4f, 0, 0, 0.4f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, FloatSpline::Ease(c.u, c.easeFrom, c.easeTo), 1e-6f)
            << c.u << " " << c.easeFrom << " " << c.easeTo;
}

TEST(Spline, FullTensionGivesZeroTangents)
{
    FloatSpline spline = MakeFloatSpline({{0, 0}, {1, 10}, {2, 40}}, 1.0f);
    // Tangents carry the factor 1 - tension, which is 0 here. Calling the preparation directly
    // makes them readable without an evaluation.
    spline.PrepareTangents();
    EXPECT_EQ(0.0f, spline.keys[1].inTangent);
    EXPECT_EQ(0.0f, spline.keys[1].outTangent);
}

TEST(Spline, ChangesWithoutDirtyKeepThePreviousTangents)
{
    FloatSpline spline = MakeFloatSpline({{0, 0}, {1, 10}, {2, 0}});
    // This call stores the start tangent 15 and clears the flag. Without it the next evaluation
    // would prepare fresh tangents and no stale result could appear.
    EXPECT_FLOAT_EQ(6.875f, spline.Evaluate(0.5f));
    spline.keys[1].value = 20;
    // Stale start tangent 15: 15/8 + 20/2.
    EXPECT_FLOAT_EQ(11.875f, spline.Evaluate(0.5f));
    spline.dirty = true;
    // Fresh start tangent 30: 30/8 + 20/2.
    EXPECT_FLOAT_EQ(13.75f, spline.Evaluate(0.5f));
}

TEST(Spline, KeysAddedAfterAPreparationDoNotReachBeforeTheFirstKey)
{
    // The earlier preparation left key 2 a run end; the new last key is a
    // second run end with no run open.
    FloatSpline spline = MakeFloatSpline({{0, 0}, {1, 10}, {2, 0}});
    // Preparing now is what marks the key at time 2 as a run end before another key is added.
    spline.Evaluate(1);
    FloatSpline::cKey key;
    key.Init(100, kSplineSmooth, 3, 0, 0, 0, 0, 0);
    spline.AddKey(key);
    spline.dirty = true;
    // The first segment keeps the value it had with three keys, so the added key does not disturb
    // the earlier run.
    EXPECT_FLOAT_EQ(6.875f, spline.Evaluate(0.5f));
    EXPECT_FLOAT_EQ(100.0f, spline.Evaluate(3));
}

TEST(Spline, SeparateRunsJoinedByAStraightTwoKeyRun)
{
    // Keys 0-2 one run, 3-4 a two-key run evaluated as a line.
    FloatSpline spline = MakeFloatSpline({{0, 0}, {1, 10}, {2, 0}, {3, 0}, {4, 8}});
    // The kinds are set while the flag from the helper is still up, so the first evaluation
    // prepares two runs instead of one.
    spline.keys[2].kind = kSplineRunEnd;
    spline.keys[3].kind = kSplineRunStart;
    EXPECT_FLOAT_EQ(6.875f, spline.Evaluate(0.5f));
    // A quarter of the way from 0 to 8 on a line is 2; a Hermite segment with zero tangents would
    // give 1.25.
    EXPECT_FLOAT_EQ(2.0f, spline.Evaluate(3.25f));
}

TEST(Spline, DamagedKindsAndKeyOrderNeitherCrashNorHang)
{
    // Two run ends in a row would open a run before the first key.
    FloatSpline spline = MakeFloatSpline({{0, 0}, {1, 10}, {2, 0}, {3, 5}, {4, 1}});
    spline.keys[1].kind = kSplineRunEnd;
    spline.keys[2].kind = kSplineRunEnd;
    // The value is not compared, since damaged kinds have no expected curve; what counts is that
    // preparation finishes and clears the flag.
    spline.Evaluate(1.5f);
    EXPECT_FALSE(spline.dirty);

    // Times that step backwards may leave a moment with no bracketing pair or with several, so the
    // search for a segment must still end. The sweep checks termination, not values.
    FloatSpline shuffled = MakeFloatSpline({{0, 0}, {3, 10}, {1, 0}, {2, 5}, {4, 1}, {0.5f, 3}, {6, 1}});
    for (float t = 0; t < 6; t += 0.25f)
        shuffled.Evaluate(t);
}

TEST(Spline, ClearKeepsStorageAndMarksDirty)
{
    FloatSpline spline = MakeFloatSpline({{0, 0}, {1, 10}, {2, 0}});
    // Evaluating first lowers the flag, so finding it raised afterwards is the work of Clear.
    spline.Evaluate(1);
    const int capacity = spline.keys.capacity;
    spline.Clear();
    EXPECT_EQ(0, spline.keys.count);
    EXPECT_EQ(capacity, spline.keys.capacity);
    EXPECT_TRUE(spline.dirty);
}

TEST(Spline, CameraHelpers)
{
    float v = 5;
    // The value is clamped in place, so the second call starts from 2 and is raised to the lower
    // bound 3.
    ClampFloat(v, 0, 2);
    EXPECT_EQ(2.0f, v);
    ClampFloat(v, 3, 4);
    EXPECT_EQ(3.0f, v);
    float out[2];
    // Turning (1, 0) by 90 degrees gives (0, 1). The tolerance is needed because the cosine of a
    // rounded right angle is not exactly 0.
    RotateDegrees(out, 1, 0, 90);
    EXPECT_NEAR(0.0f, out[0], 1e-6f);
    EXPECT_NEAR(1.0f, out[1], 1e-6f);
}

TEST_F(SplineKeyFileTest, RoundTripKeepsEveryFieldKindsIncluded)
{
    const tSpline<cState> path = MakePath(4);
    {
        // The inner block destroys the writer before the file is read back.
        cFile out("path.track", kFileWrite);
        path.WriteKeys(out);
    }
    // A four-byte count comes first, then 116 bytes per key: 468 bytes for four keys.
    EXPECT_EQ(4u + 4u * 116u, m_Tree.Read("path.track").size());

    // Both ways of opening the file must yield the same keys, each read into a new spline.
    for (int mode : {kFileMemoryImage, kFileRead})
    {
        tSpline<cState> back;
        cFile in("path.track", mode);
        back.ReadKeys(in);
        EXPECT_TRUE(back.dirty);
        ASSERT_EQ(4, back.keys.count);
        for (int i = 0; i < 4; ++i)
        {
            const auto& a = path.keys[i];
            const auto& b = back.keys[i];
            EXPECT_EQ(a.kind, b.kind);
            EXPECT_EQ(a.time, b.time);
            // Comparing bytes demands identical bit patterns, without the tolerance a float
            // comparison might allow.
            EXPECT_EQ(0, std::memcmp(&a.value, &b.value, sizeof(cState)));
            EXPECT_EQ(0, std::memcmp(&a.inTangent, &b.inTangent, sizeof(cState)));
            EXPECT_EQ(0, std::memcmp(&a.outTangent, &b.outTangent, sizeof(cState)));
            EXPECT_EQ(a.tension, b.tension);
            EXPECT_EQ(a.continuity, b.continuity);
            EXPECT_EQ(a.bias, b.bias);
            EXPECT_EQ(a.easeTo, b.easeTo);
            EXPECT_EQ(a.easeFrom, b.easeFrom);
        }
        // MakePath added smooth keys and preparation changed the end kinds, so these values prove
        // that the stored kinds are read and not reset.
        EXPECT_EQ(kSplineRunStart, back.keys[0].kind);
        EXPECT_EQ(kSplineRunEnd, back.keys[3].kind);
    }
}

TEST_F(SplineKeyFileTest, RecordLayoutIsLittleEndianAt116Bytes)
{
    tSpline<cState> path;
    tSpline<cState>::cKey key;
    // The path is never prepared, so the kind stays at the 2 given here and the tangents are not
    // derived from other keys.
    key.Init(State(1), 2, 1.5f, 0.25f, 0, 0, 0, 0.5f);
    path.AddKey(key);
    {
        cFile out("one.track", kFileWrite);
        path.WriteKeys(out);
    }
    const std::string bytes = m_Tree.Read("one.track");
    ASSERT_EQ(120u, bytes.size());
    // Assembles the number from single bytes, lowest first, so the check does not depend on the
    // byte order of the machine running it.
    auto word = [&](size_t offset) {
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= uint32_t(uint8_t(bytes[offset + size_t(i)])) << (8 * i);
        return u;
    };
    // Copying the bits with memcpy gives the float they encode; a conversion would turn the
    // integer into a float of the same amount.
    auto real = [&](size_t offset) {
        const uint32_t u = word(offset);
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    };
    // In the offsets below, the leading 4 skips the count and the second number is the place
    // within the record. The value fills 12 to 39, two tangents of 28 bytes follow up to 95, and
    // five parameters from 96 complete the 116.
    EXPECT_EQ(1u, word(0));          // count
    EXPECT_EQ(2u, word(4 + 4));      // kind
    EXPECT_EQ(1.5f, real(4 + 8));    // time
    EXPECT_EQ(1.0f, real(4 + 12));   // value[0]
    EXPECT_EQ(7.0f, real(4 + 36));   // value[6]
    EXPECT_EQ(0.25f, real(4 + 96));  // tension
    EXPECT_EQ(0.5f, real(4 + 112));  // ease from
}

TEST_F(SplineKeyFileTest, EmptyKeyFileLeavesNoKeys)
{
    m_Tree.Write("empty.track", std::string(4, '\0'));
    // Starting with three keys shows that reading replaces the old content even when the file
    // brings nothing.
    tSpline<cState> path = MakePath(3);
    cFile in("empty.track", kFileMemoryImage);
    path.ReadKeys(in);
    EXPECT_EQ(0, path.keys.count);
    EXPECT_TRUE(path.dirty);
}

TEST_F(SplineKeyFileTest, ShortOrDamagedFilesFailAndKeepWhatWasRead)
{
    {
        cFile out("full.track", kFileWrite);
        MakePath(3).WriteKeys(out);
    }
    const std::string full = m_Tree.Read("full.track");
    // Cut inside the third record.
    m_Tree.Write("cut.track", full.substr(0, 4 + 2 * 116 + 50));
    // A count far beyond the records present.
    std::string inflated = full;
    // Byte 3 is the highest of the little-endian count, so 3 becomes 0x7F000003.
    inflated[3] = 0x7F;
    m_Tree.Write("inflated.track", inflated);
    // A negative count.
    std::string negative = full;
    // The same byte set to 0xFF turns on the sign bit, which makes the count negative.
    negative[3] = char(0xFF);
    m_Tree.Write("negative.track", negative);
    // Two bytes are too short even for the count.
    m_Tree.Write("stub.track", std::string(2, '\0'));

    struct Case
    {
        const char* name;
        int keysKept;
    };
    // Keys completed before the failure stay: the cut file holds two whole records and 50 bytes of
    // a third, so two remain, while the inflated count runs out after the three real ones.
    const Case cases[] = {{"cut.track", 2}, {"inflated.track", 3}, {"negative.track", 0}, {"stub.track", 0}};
    for (const Case& c : cases)
        for (int mode : {kFileMemoryImage, kFileRead})
        {
            tSpline<cState> path;
            cFile in(c.name, mode);
            EXPECT_THROW(path.ReadKeys(in), cFileException) << c.name;
            EXPECT_EQ(c.keysKept, path.keys.count) << c.name;
        }
}
