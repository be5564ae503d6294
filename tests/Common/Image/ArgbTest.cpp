#include "Common/Image/Argb.h"

#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfLogSwitches.h"
#include "Common/System/LogChannel.h"
#include "Common/System/LogSwitches.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>

namespace
{
std::unique_ptr<cIAItem> Item(std::initializer_list<float> values)
{
    auto item = std::make_unique<cIAItem>("Color");
    for (float value : values)
        item->AddNumber(value);
    return item;
}

Argb Read(std::initializer_list<float> values, Argb start = 0)
{
    ArgbFromInfItem(*Item(values), start);
    return start;
}

constexpr const char* kReport =
    "Assertion failed at line 51\nIn file source\\\\common\\\\image\\\\argb\n\nNot enough color parameters in Inf File!";
} // namespace

TEST(Argb, FourValuesAreRedGreenBlueAlphaTruncatedToTheirLowByte)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct cCase
    {
        std::initializer_list<float> values;
        Argb expected;
    };
    const cCase cases[] = {
        {{255, 128, 0, 255}, 0xFFFF8000},
        {{12.9f, 0, 0, 0}, 0x000C0000},
        {{300, 0, 0, 0}, 0x002C0000},
        {{-1, 0, 0, 255}, 0xFFFF0000},
        {{-0.9f, 0, 0, 0}, 0x00000000},
        // Numbers no int can hold convert as the processor does, to a value whose low byte is 0.
        {{nan, 1, 2, 3}, 0x03000102},
        {{1e30f, inf, -inf, 255}, 0xFF000000},
    };
    for (const cCase& c : cases)
        EXPECT_EQ(Read(c.values, 0x12345678), c.expected) << std::hex << c.expected;
}

TEST(Argb, SaturatedArithmeticPerChannel)
{
    EXPECT_EQ(ArgbSubtractSaturated(0x80FF1000, 0x10200020), 0x70DF1000u);
    EXPECT_EQ(ArgbAddSaturated(0xFFC81000, 0x01640007), 0xFFFF1007u);
    EXPECT_EQ(ArgbAddSaturated(0x01020304, 0x00000000), 0x01020304u);
    EXPECT_EQ(ArgbSubtractSaturated(0x01020304, 0xFFFFFFFF), 0u);
}

using ArgbDeathTest = testing::Test;

TEST(ArgbDeathTest, AnItemWithoutFourValuesIsReportedOnTheErrorChannel)
{
    for (auto values : {std::initializer_list<float>{1, 2, 3}, std::initializer_list<float>{1, 2, 3, 4, 5}})
        EXPECT_EXIT(Read(values), testing::ExitedWithCode(kFatalErrorExitCode), kReport);
}

TEST(Argb, WithTheErrorChannelOffMissingValuesLeaveTheColourAndExtraValuesAreIgnored)
{
    cTempTree tree;
    tree.Write("inf/program.inf", "[Log]\r\nErrorLogRelease = 0\r\n");
    const cDataRootGuard root(tree.Root());
    InstallInfLogSwitches();
    EXPECT_EQ(Read({1, 2, 3}, 0x12345678), 0x12345678u);
    EXPECT_EQ(Read({}, 0x12345678), 0x12345678u);
    EXPECT_EQ(Read({1, 2, 3, 4, 5}), 0x04010203u);
    SetLogSwitchReader(nullptr);
    ReadLogChannelSwitches();
}
