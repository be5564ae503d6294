/*
 * Checks colours read from inf items, saturated addition and subtraction of packed colours, and
 * the conversion of float components to bytes. The inf tests go through Read, which builds an item
 * from a list of numbers and returns the starting colour as the reader left it. An item without
 * exactly four numbers ends the process while the error channel is on, so that case runs as a
 * death test. With the channel switched off by an inf file the reader returns instead, and that
 * test has to put the log switches back when it is done.
 */
#include "Common/Image/Argb.h"
#include "Common/Image/ColorBytes.h"

#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfLogSwitches.h"
#include "Common/System/LogChannel.h"
#include "Common/System/LogSwitches.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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

// If the reader writes nothing, `start` comes back as it was, which is how a test sees that a
// colour was left alone.
Argb Read(std::initializer_list<float> values, Argb start = 0)
{
    ArgbFromInfItem(*Item(values), start);
    return start;
}

// This is a regular expression matched against the error output: four backslashes in the source
// are two in the pattern, which match one in the path.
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
    // 300 is 0x12C, so its low byte 0x2C remains; -1 becomes 0xFF; -0.9 is truncated towards zero
    // and gives 0.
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
    // The start colour has no zero byte, so a channel the reader failed to write would show.
    for (const cCase& c : cases)
        EXPECT_EQ(Read(c.values, 0x12345678), c.expected) << std::hex << c.expected;
}

TEST(Argb, SaturatedArithmeticPerChannel)
{
    // By channel: 80 - 10 = 70, FF - 20 = DF, 10 - 00 = 10, and 00 - 20 stops at 00 without
    // borrowing from its neighbour. In the next line C8 + 64 would be 12C and stops at FF.
    EXPECT_EQ(ArgbSubtractSaturated(0x80FF1000, 0x10200020), 0x70DF1000u);
    EXPECT_EQ(ArgbAddSaturated(0xFFC81000, 0x01640007), 0xFFFF1007u);
    EXPECT_EQ(ArgbAddSaturated(0x01020304, 0x00000000), 0x01020304u);
    EXPECT_EQ(ArgbSubtractSaturated(0x01020304, 0xFFFFFFFF), 0u);
}

using ArgbDeathTest = testing::Test;

TEST(ArgbDeathTest, AnItemWithoutFourValuesIsReportedOnTheErrorChannel)
{
    // One list is too short and one too long. EXPECT_EXIT runs the statement in a child process,
    // so the exit does not end the test program.
    for (auto values : {std::initializer_list<float>{1, 2, 3}, std::initializer_list<float>{1, 2, 3, 4, 5}})
        EXPECT_EXIT(Read(values), testing::ExitedWithCode(kFatalErrorExitCode), kReport);
}

TEST(Argb, WithTheErrorChannelOffMissingValuesLeaveTheColourAndExtraValuesAreIgnored)
{
    cTempTree tree;
    tree.Write("inf/program.inf", "[Log]\r\nErrorLogRelease = 0\r\n");
    const cDataRootGuard root(tree.Root());
    // Must follow the data root guard, since the switch is in the inf file under that root.
    InstallInfLogSwitches();
    EXPECT_EQ(Read({1, 2, 3}, 0x12345678), 0x12345678u);
    EXPECT_EQ(Read({}, 0x12345678), 0x12345678u);
    EXPECT_EQ(Read({1, 2, 3, 4, 5}), 0x04010203u);
    // The switches outlive this test. The reader is removed first and the switches are read again
    // without it, so that later tests do not inherit the silenced channel.
    SetLogSwitchReader(nullptr);
    ReadLogChannelSwitches();
}

TEST(Argb, ColourComponentsBecomeBytesInMemoryOrderHeldToTheirRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct cCase
    {
        float colour[4]; // red, green, blue, alpha
        Argb expected;
    };
    const cCase cases[] = {
        {{1, 0.5f, 0, 1}, 0xFFFF7F00},       // truncated, not rounded: 127.5 is 127
        {{0.2f, 0.4f, 0.6f, 0.8f}, 0xCC336699},
        {{1.5f, 0, 0, 1}, 0xFFFF0000},       // above 1: full red, never a wrapped byte
        {{-0.5f, 2, -inf, inf}, 0xFF00FF00}, // below 0 is 0
        {{nan, nan, 1, nan}, 0x000000FF},    // NaN is 0
        {{0.999f, 0.001f, 0.004f, 0}, 0x00FE0001},
    };
    for (const cCase& c : cases)
    {
        // The 0xAA filling exposes a byte that was not written.
        uint8_t bytes[4] = {0xAA, 0xAA, 0xAA, 0xAA};
        EXPECT_EQ(ColorToArgbBytes(bytes, c.colour), bytes);
        Argb colour;
        // Copying the bytes checks their order in memory: on a little-endian machine 0xFFFF7F00 is
        // stored as 00 7F FF FF, blue first and alpha last.
        std::memcpy(&colour, bytes, sizeof(colour));
        EXPECT_EQ(colour, c.expected) << c.colour[0] << ' ' << c.colour[1] << ' ' << c.colour[2] << ' ' << c.colour[3];
    }
}
