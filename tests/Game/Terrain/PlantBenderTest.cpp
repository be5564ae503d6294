// The plant bender: its wind table (gust lengths and strengths per pass,
// one-sided pushes along the wind, passes whose gusts outgrow the table),
// the refused parameters that would loop for ever, the table index of a
// plant (lag along x, any tick, speed or x), the damped spring, the ground
// rectangle the camera sees, its life on the visual timer server and its
// text in the ".world" file.
#include "Common/Reflection/Class.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/Scene/Camera.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/Terrain/PlantBender.h"
#include "Platform/Framework/MessageBox.h"
#include "TestSupport/ResetOnOwnTime.h"
#include "TestSupport/StdString.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr double kTestTwoPi = 6.283185307179586;

class PlantBenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_PreviousBoxes = SetMessageBoxHandler([this](const char* text, const char*, unsigned) {
            warnings.emplace_back(text);
            return IDOK;
        });
        cRandom::Instance()->SetSeed(cRandom::eNotSynchronized, 1234);
    }
    void TearDown() override { SetMessageBoxHandler(m_PreviousBoxes); }

    // The table's x components.
    static std::vector<float> TableX(const cPlantBender& bender)
    {
        std::vector<float> x;
        for (int i = 0; i < bender.GetTable().GetCount(); ++i)
            x.push_back(bender.GetTable()[i].x);
        return x;
    }

    // The table a bender builds when every gust has the amplitude
    // `amplitude` (a MinimumAmplitude above 1): whole raised-cosine gusts
    // of (count / frequency) entries, one after the other, each pass 1.7
    // times as frequent and a third as strong.
    static std::vector<float> ReferenceTable(int count, float frequency, int passes, float amplitude)
    {
        std::vector<float> table(count, 0.0f);
        float divisor = 1.0f;
        for (int pass = 0; pass < passes; ++pass, divisor *= 3.0f, frequency *= 1.7f)
        {
            const float gust = float(count) / frequency;
            if (!(float(count) > gust))
                continue;
            for (int first = 0;;)
            {
                int k = 0;
                for (; float(k) < gust && first + k < count; ++k)
                    table[first + k] += amplitude * float(1.0 - std::cos(kTestTwoPi * k / gust)) * 0.5f / divisor;
                first += k;
                if (!(float(count) > gust + float(first)))
                    break;
            }
        }
        return table;
    }

    static void ExpectTablesNear(const std::vector<float>& actual, const std::vector<float>& expected)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            ASSERT_NEAR(actual[i], expected[i], 1e-5f) << "entry " << i;
    }

    std::vector<std::string> warnings;
    bool bending = true;

private:
    tMessageBoxHandler m_PreviousBoxes = nullptr;
};

TEST_F(PlantBenderTest, TheDefaultsBuildThreePassesOfGustsAlongTheWind)
{
    cPlantBender bender({});
    EXPECT_EQ(bender.GetStrength(), 100.0f);
    EXPECT_EQ(bender.GetSpeed(), 1.0f);
    EXPECT_EQ(bender.GetWindFrequency(), 12.0f);
    EXPECT_EQ(bender.GetMinimumAmplitude(), 0.33f);
    EXPECT_EQ(bender.GetDefaultDamping(), 0.92f);
    EXPECT_EQ(bender.GetIterations(), 3);
    EXPECT_EQ(bender.GetTableLength(), 2000);
    ASSERT_EQ(bender.GetTable().GetCount(), 2000);

    // Gusts of the first pass start every 167 entries (2000 / 12 rounded up)
    // with a random strength between 0.33 squared and 1; the passes add.
    float largest = 0;
    for (int i = 0; i < 2000; ++i)
    {
        const tVec3<float>& entry = bender.GetTable()[i];
        ASSERT_GE(entry.x, 0.0f) << "the wind never pushes against itself, entry " << i;
        ASSERT_EQ(entry.y, 0.0f);
        ASSERT_EQ(entry.z, 0.0f);
        largest = std::max(largest, entry.x);
    }
    EXPECT_EQ(bender.GetTable()[0].x, 0.0f) << "every pass starts a gust at entry 0";
    EXPECT_GT(largest, 0.33f * 0.33f);
    EXPECT_LE(largest, 1.0f + 1.0f / 3 + 1.0f / 9);
}

TEST_F(PlantBenderTest, GustLengthsAndStrengthsFollowThePasses)
{
    struct tCase
    {
        int passes;
        float frequency;
        int length;
    };
    // 2000/12, 2000/20.4 and 2000/34.68 entries, divided by 1, 3 and 9; a
    // pass whose gust is at least the table long adds nothing.
    for (const tCase& c : {tCase{1, 12, 2000}, tCase{3, 12, 2000}, tCase{2, 7, 500}, tCase{1, 1, 2000},
                           tCase{3, 0.8f, 2000}, tCase{16, 12, 2000}})
    {
        SCOPED_TRACE(testing::Message() << c.passes << " passes, frequency " << c.frequency << ", " << c.length);
        cPlantBender bender({});
        bender.SetMinimumAmplitude(1.5f); // every gust 1.5 squared
        bender.SetIterations(c.passes);
        bender.SetWindFrequency(c.frequency);
        bender.SetTableLength(c.length);
        ExpectTablesNear(TableX(bender), ReferenceTable(c.length, c.frequency, c.passes, 2.25f));
    }
}

TEST_F(PlantBenderTest, TheWindDirectionIsKeptAtUnitLengthAndZeroStillsTheWind)
{
    cPlantBender bender({});
    bender.SetMinimumAmplitude(1.5f);
    bender.SetWindDirection({0, 3, 4});
    EXPECT_NEAR(bender.GetWindDirection().y, 0.6f, 1e-6f);
    EXPECT_NEAR(bender.GetWindDirection().z, 0.8f, 1e-6f);
    const std::vector<float> along = ReferenceTable(2000, 12, 3, 2.25f);
    for (int i = 0; i < 2000; i += 37)
        EXPECT_NEAR(bender.GetTable()[i].y, along[i] * 0.6f, 1e-5f) << i;

    for (const tVec3<float>& still : {tVec3<float>{0, 0, 0}, tVec3<float>{NAN, 1, 0}})
    {
        bender.SetWindDirection(still);
        EXPECT_EQ(bender.GetWindDirection().x, 0.0f);
        for (int i = 0; i < bender.GetTable().GetCount(); ++i)
        {
            const tVec3<float>& entry = bender.GetTable()[i];
            ASSERT_TRUE(entry.x == 0 && entry.y == 0 && entry.z == 0) << "entry " << i;
        }
    }
}

TEST_F(PlantBenderTest, ValuesThatWouldLoopForEverAreRefusedWithOneWarningEach)
{
    cPlantBender bender({});
    const std::vector<float> before = TableX(bender);
    const int drawsBefore = cRandom::Instance()->GetSeed(cRandom::eNotSynchronized);
    for (float frequency : {0.0f, -1.0f, NAN, INFINITY})
        bender.SetWindFrequency(frequency);
    for (int length : {0, -5, 65537, INT_MAX})
        bender.SetTableLength(length);
    for (int iterations : {-1, 17})
        bender.SetIterations(iterations);
    EXPECT_EQ(warnings.size(), 10u);
    EXPECT_EQ(bender.GetWindFrequency(), 12.0f);
    EXPECT_EQ(bender.GetTableLength(), 2000);
    EXPECT_EQ(bender.GetIterations(), 3);
    EXPECT_EQ(TableX(bender), before);
    EXPECT_EQ(cRandom::Instance()->GetSeed(cRandom::eNotSynchronized), drawsBefore) << "no table was built";

    bender.SetTableLength(65536);
    EXPECT_EQ(bender.GetTable().GetCount(), 65536);
    bender.SetIterations(0);
    EXPECT_EQ(TableX(bender), std::vector<float>(65536, 0.0f));
    bender.BuildTable(3000, 2000); // a start beyond the table: no gust fits
    EXPECT_EQ(TableX(bender), std::vector<float>(2000, 0.0f));
}

TEST_F(PlantBenderTest, APlantReadsOneEntryPer20MsAndTwoEntriesLaterPerUnitOfX)
{
    cPlantBender bender({});
    struct tCase
    {
        float speed;
        int32_t tickMs;
        float x;
        int index;
    };
    for (const tCase& c : {
             tCase{1, 0, 10000, 0},
             tCase{1, 20, 10000, 1},
             tCase{1, 39, 10000, 1},
             tCase{1, 0, 9999, 2},       // two entries of lag per unit
             tCase{1, 0, 9000, 0},       // 2000 entries later: round the table
             tCase{1, 0, 10001, 1998},   // beyond 10000: still in the table
             tCase{2, 20, 10000, 2},
             tCase{-1, 20, 10000, 1999}, // a negative speed runs backwards
             tCase{0.5f, 60, 10000, 1},
             tCase{NAN, 20, 10000, 0},
             tCase{INFINITY, 20, 10000, 0},
             tCase{1, 20, NAN, 0},
             tCase{1e30f, 20, 10000, -1},
             tCase{1, INT_MAX, -1e30f, -1},
             tCase{1, INT_MIN, 1e30f, -1},
         })
    {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", tick " << c.tickMs << ", x " << c.x);
        bender.SetSpeed(c.speed);
        const int index = bender.TableIndex(c.tickMs, c.x);
        if (c.index >= 0)
        {
            EXPECT_EQ(index, c.index);
        }
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 2000);
    }
}

// Over table lengths from 1 to the largest, speeds and ticks that put the
// wind's position below, at and beyond 2^32 and below zero, the index is
// the position's plain remainder by the table length.
TEST_F(PlantBenderTest, TheTableIndexIsTheRemainderOfTheWindsPositionForAnyLength)
{
    const auto remainder = [](int32_t tickMs, float x, float speed, int length) {
        const int64_t lag = int64_t(std::clamp(40.0 * (10000.0 - double(x)), -9e18, 9e18));
        const int64_t step = (int64_t(tickMs) + lag) / 20;
        const int64_t index = int64_t(std::clamp(double(step) * double(speed), -9e18, 9e18)) % length;
        return int(index < 0 ? index + length : index);
    };
    cPlantBender bender({});
    for (int length : {1, 3, 7, 2000, 65521, cPlantBender::kMaxTableLength})
    {
        bender.SetTableLength(length);
        for (float speed : {1.0f, -1.0f, 0.5f, 39.999f, 40.0f, 40.001f, 1e9f, 1e15f})
        {
            bender.SetSpeed(speed);
            for (int32_t tick : {0, 1, 19, 20, -40, 12345, INT_MAX, INT_MIN})
            {
                for (float x : {10000.0f, 0.0f, 9999.5f, -1e6f, 1e30f})
                {
                    ASSERT_EQ(bender.TableIndex(tick, x), remainder(tick, x, speed, length))
                        << "length " << length << ", speed " << speed << ", tick " << tick << ", x " << x;
                }
            }
        }
    }
}

TEST_F(PlantBenderTest, TheSpringIsPulledBackDampedAndFedByTheWind)
{
    cPlantBender bender({});
    bender.SetMinimumAmplitude(1.5f);
    bender.SetIterations(1);
    const int gustTop = 83; // the middle of the first 166.7-entry gust
    const float wind = bender.GetTable()[gustTop].x;
    ASSERT_GT(wind, 2.0f);

    cPlantBender::tBendSpring spring{{1, 0, 0}, {0.5f, 0, 0}};
    ASSERT_TRUE(bender.StepSpring(spring, 2.0f, 0.5f, gustTop));
    EXPECT_FLOAT_EQ(spring.offset.x, 1.5f);
    EXPECT_FLOAT_EQ(spring.velocity.x, (0.5f - 1.5f * 0.05f) * (0.5f * 0.92f) + wind * 0.0001f);

    // At rest without wind it stays at rest; tall plants return slower.
    cPlantBender::tBendSpring rest{};
    ASSERT_TRUE(bender.StepSpring(rest, 2.0f, 1.0f, 0));
    EXPECT_EQ(rest.offset.x, 0.0f);
    EXPECT_EQ(rest.velocity.x, 0.0f);
    cPlantBender::tBendSpring tall{{1, 0, 0}, {}}, small{{1, 0, 0}, {}};
    bender.StepSpring(tall, 10.0f, 1.0f, 0);
    bender.StepSpring(small, 1.0f, 1.0f, 0);
    EXPECT_GT(tall.velocity.x, small.velocity.x);

    // Values that are no numbers leave the plant as it was.
    for (float height : {0.0f, NAN})
    {
        cPlantBender::tBendSpring kept{{1, 2, 3}, {4, 5, 6}};
        EXPECT_FALSE(bender.StepSpring(kept, height, 1.0f, 0));
        EXPECT_EQ(kept.offset.y, 2.0f);
        EXPECT_EQ(kept.velocity.z, 6.0f);
    }
    cPlantBender::tBendSpring outside{};
    EXPECT_FALSE(bender.StepSpring(outside, 1.0f, 1.0f, 2000));
}

TEST_F(PlantBenderTest, TheBendAreaBoundsWhereTheCornerRaysMeetTheGround)
{
    const cPlantBender::tBendArea world{0, 0, 1000, 1000};
    cCamera camera;
    camera.SetEye({500, 500, 20});
    camera.SetTarget({500, 520, 0}); // looking down and along +y
    camera.Invalidate();
    const cPlantBender::tBendArea area = cPlantBender::ComputeBendArea(camera, world);
    EXPECT_LT(area.minX, 500.0f);
    EXPECT_GT(area.maxX, 500.0f);
    EXPECT_NEAR(area.minX + area.maxX, 1000.0f, 0.01f) << "symmetric about the eye";
    EXPECT_GT(area.minY, 500.0f) << "the ground under the eye is out of view";
    EXPECT_GT(area.maxY, 520.0f);
    EXPECT_LT(area.maxY, 1000.0f);

    camera.SetTarget({500, 1000, 20}); // the upper rays never reach the ground
    camera.Invalidate();
    const cPlantBender::tBendArea horizon = cPlantBender::ComputeBendArea(camera, world);
    EXPECT_EQ(horizon.minX, 0.0f);
    EXPECT_EQ(horizon.maxY, 1000.0f);

    camera.SetEye({10, 10, 500}); // high above a corner: clipped to the world
    camera.SetTarget({10, 11, 0});
    camera.Invalidate();
    const cPlantBender::tBendArea corner = cPlantBender::ComputeBendArea(camera, world);
    EXPECT_EQ(corner.minX, 0.0f);
    EXPECT_EQ(corner.minY, 0.0f);
    EXPECT_LT(corner.maxX, 1000.0f);
}

TEST_F(PlantBenderTest, OnlyTheWorldMakesABenderAndItLivesOnTheVisualTimerServer)
{
    cClass* metaclass = cClass::FindClass("cPlantBender");
    ASSERT_NE(metaclass, nullptr);
    EXPECT_EQ(ThrownMessage([&] { delete metaclass->CreateObject(); }), "cPlantBender cannot be created indirectly.");

    VisualTimerServer.SetSourceTime(0); // earlier tests may have left the source time anywhere
    ResetOnOwnTime(VisualTimerServer);
    int asked = 0;
    {
        cPlantBender::cSources sources;
        sources.isSwaying = [&] {
            ++asked;
            return bending;
        };
        cPlantBender bender(sources);
        VisualTimerServer.SetSourceTime(10);
        VisualTimerServer.Update();
        EXPECT_EQ(asked, 1) << "called at slot 0 of the frame";
    }
    VisualTimerServer.SetSourceTime(20);
    VisualTimerServer.Update();
    EXPECT_EQ(asked, 1) << "the callback left with the bender";
}

TEST_F(PlantBenderTest, TheWorldsTextReadsIntoTheBender)
{
    cPlantBender written({});
    written.SetStrength(50);
    written.SetWindFrequency(6);
    written.SetTableLength(300);
    written.SetWindDirection({0, 2, 0});
    cInfAnalyzer out;
    cObjectSerializer serializer;
    cSerializeContext writing{&serializer, out.GetRoot(), true};
    WriteObjectSection(&writing, &written, "PlantBender");
    const std::string text = Str(out.WriteText());

    cPlantBender bender({});
    cInfAnalyzer in;
    in.ReadImage("bender.inf", text.c_str());
    cSerializeContext reading{&serializer, in.GetRoot()->GetSectionAt(0), false};
    serializer.ReadObject(&reading, &bender, true);
    EXPECT_EQ(bender.GetStrength(), 50.0f) << text;
    EXPECT_EQ(bender.GetWindFrequency(), 6.0f);
    EXPECT_EQ(bender.GetTable().GetCount(), 300);
    EXPECT_EQ(bender.GetWindDirection().y, 1.0f);
    EXPECT_EQ(bender.GetIterations(), 3);
}
} // namespace
