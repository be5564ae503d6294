// The network settings file, read from fixture files, and the pause-rate meter.
#include "Common/Network/MultiplayerSettings.h"
#include "Common/Network/PauseRateMeter.h"

#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfTestSupport.h"
#include "TestSupport/DataRootGuard.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Network;

namespace
{
// Path below the data root. The expected error texts name the same file with a backslash.
constexpr const char* kSettingsFile = "game_inf/mplayer.dat";

// Both ports are held in network byte order, so they are converted before the comparison. The
// broadcast address is all ones and reads the same in either order.
void ExpectDefaults(const tMultiplayerSettings& settings)
{
    EXPECT_EQ(ntohs(settings.serverPort), 7777);
    EXPECT_EQ(ntohs(settings.finderPort), 8033);
    EXPECT_EQ(settings.maxPlayers, 8);
    EXPECT_EQ(settings.transportType, tMultiplayerSettings::kUdpTransport);
    EXPECT_EQ(settings.broadcastAddress, 0xFFFFFFFFu);
}
} // namespace

// Missing, the box's text alone; there but empty, the reader's report after it.
TEST(MultiplayerSettings, AMissingOrUnreadableFileGivesTheDefaultsAndAClearError)
{
    cCapturedReports reports;
    // The cast gives both list elements the type const char*, without which the loop's list type
    // could not be deduced. Null means that no file is written at all, while "" writes an empty
    // one.
    for (const char* content : {static_cast<const char*>(nullptr), ""})
    {
        cInfDataTree tree;
        if (content)
            tree.Write(kSettingsFile, content);
        CString error;
        ExpectDefaults(LoadMultiplayerSettings(error));
        const std::string text = error.GetString();
        // rfind with start position 0 can only match at the very beginning, so this checks the
        // prefix and leaves the wording of the reader's report open.
        if (content)
            EXPECT_EQ(text.rfind("Mplayer.dat file is not accessible!\n\n", 0), 0u) << text;
        else
            EXPECT_EQ(text, "Mplayer.dat file is not accessible!");
    }
    EXPECT_TRUE(reports.Reports().empty()) << "a missing game_inf folder is not a reader's error";
}

TEST(MultiplayerSettings, ValuesAreReadAndTheFinderPortDerivedWhenEqual)
{
    const struct
    {
        const char* text;
        // Equal ports move the finder port by adding 1 to the value in network order, which raises
        // the high byte on a little-endian machine: 7777 is 0x1E61, swapped 0x611E, plus one
        // 0x611F, swapped back 0x1F61 or 8033. In the same way 6000 becomes 6256. Fractions are
        // cut off, 4.9 to 4 and 6000.7 to 6000, and 500 players are limited to 127.
        int server, finder, players;
    } cases[] = {
        {"SERVERPORT = 7777\r\nFINDERPORT = 7777\r\nMAXPLAYERNUM = 4.9\r\nTRANSTYPE = 0\r\n", 7777, 8033, 4},
        {"SERVERPORT = 6000.7\r\nFINDERPORT = 6001\r\nMAXPLAYERNUM = 8\r\n", 6000, 6001, 8},
        {"serverport = 6000\r\nfinderport = 6000\r\nmaxplayernum = 2\r\n", 6000, ntohs(htons(6000) + 1), 2},
        {"SERVERPORT = 65535\r\nFINDERPORT = 1\r\nMAXPLAYERNUM = 500\r\n", 65535, 1, 127},
    };
    for (const auto& c : cases)
    {
        cInfDataTree tree;
        tree.Write(kSettingsFile, c.text);
        CString error;
        const tMultiplayerSettings settings = LoadMultiplayerSettings(error);
        EXPECT_TRUE(error.IsEmpty()) << c.text << error.GetString();
        EXPECT_EQ(ntohs(settings.serverPort), c.server) << c.text;
        EXPECT_EQ(ntohs(settings.finderPort), c.finder) << c.text;
        EXPECT_EQ(settings.maxPlayers, c.players) << c.text;
        // The transport is UDP whether TRANSTYPE is given as 0, as in the first case, or left out,
        // as in the others.
        EXPECT_EQ(settings.transportType, tMultiplayerSettings::kUdpTransport) << c.text;
    }
}

// A port or the number of players missing, not a number or out of range is
// the file's error, its first faulty key named; every such value keeps its
// default and the others are read.
TEST(MultiplayerSettings, AKeyMissingOrOutOfRangeIsTheErrorAndKeepsItsDefault)
{
    const struct
    {
        const char* text;
        // Just one fault is reported, in the order server port, finder port, players: the fourth
        // case has all three wrong and names SERVERPORT alone. There 0.5 players is below 1. A
        // quoted "6001" is a string and not a number, and keys inside a section do not count as
        // keys of the root.
        const char* error;
        // The default of the finder port follows the server port in force: with SERVERPORT 6000
        // read and FINDERPORT unusable it is derived from 6000, giving 6256, and with the server
        // port back at 7777 it is 8033.
        int server, finder, players;
    } cases[] = {
        {"FINDERPORT = 6001\r\nMAXPLAYERNUM = 4\r\n", "game_inf\\mplayer.dat: SERVERPORT is not a port from 1 to 65535",
         7777, 6001, 4},
        {"SERVERPORT = 6000\r\nMAXPLAYERNUM = 4\r\n", "game_inf\\mplayer.dat: FINDERPORT is not a port from 1 to 65535",
         6000, ntohs(htons(6000) + 1), 4},
        {"SERVERPORT = 6000\r\nFINDERPORT = 6001\r\n",
         "game_inf\\mplayer.dat: MAXPLAYERNUM is not a number of players of 1 or more", 6000, 6001, 8},
        {"SERVERPORT = 70000\r\nFINDERPORT = -3\r\nMAXPLAYERNUM = 0.5\r\n",
         "game_inf\\mplayer.dat: SERVERPORT is not a port from 1 to 65535", 7777, 8033, 8},
        {"SERVERPORT = port\r\nFINDERPORT = 6001\r\nMAXPLAYERNUM = 4\r\n",
         "game_inf\\mplayer.dat: SERVERPORT is not a port from 1 to 65535", 7777, 6001, 4},
        {"SERVERPORT = 6000\r\nFINDERPORT = \"6001\"\r\nMAXPLAYERNUM = 4\r\n",
         "game_inf\\mplayer.dat: FINDERPORT is not a port from 1 to 65535", 6000, ntohs(htons(6000) + 1), 4},
        {"[Network]\r\n{\r\nSERVERPORT = 6000\r\nFINDERPORT = 6001\r\nMAXPLAYERNUM = 4\r\n}\r\n",
         "game_inf\\mplayer.dat: SERVERPORT is not a port from 1 to 65535", 7777, 8033, 8},
    };
    for (const auto& c : cases)
    {
        cInfDataTree tree;
        tree.Write(kSettingsFile, c.text);
        CString error;
        const tMultiplayerSettings settings = LoadMultiplayerSettings(error);
        EXPECT_STREQ(error, c.error) << c.text;
        EXPECT_EQ(ntohs(settings.serverPort), c.server) << c.text;
        EXPECT_EQ(ntohs(settings.finderPort), c.finder) << c.text;
        EXPECT_EQ(settings.maxPlayers, c.players) << c.text;
    }
}

TEST(MultiplayerSettings, TheBroadcastAddressIsADottedAddressOrTheLimitedBroadcast)
{
    const struct
    {
        const char* text;
        const char* address;
    } cases[] = {
        {"BROADCAST = \"127.255.255.255\"\r\n", "127.255.255.255"},
        {"BROADCAST = \"192.168.1.255\"\r\nSERVERPORT = 6000\r\n", "192.168.1.255"},
        {"SERVERPORT = 6000\r\n", "255.255.255.255"},
        {"BROADCAST = \"127.1\"\r\n", "255.255.255.255"},
        {"BROADCAST = \"everyone\"\r\n", "255.255.255.255"},
        {"BROADCAST = 12\r\n", "255.255.255.255"},
    };
    for (const auto& c : cases)
    {
        cInfDataTree tree;
        tree.Write(kSettingsFile, c.text);
        CString error;
        // The error is not checked, because each of these files lacks at least the finder port and
        // so reports one. The broadcast address is read in spite of that.
        EXPECT_EQ(LoadMultiplayerSettings(error).broadcastAddress, inet_addr(c.address)) << c.text;
    }
}

TEST(MultiplayerSettings, TheBinaryFormReadsTheSame)
{
    cInfDataTree tree;
    // The document is saved directly and not through the tree's Write, so its folder is made
    // first.
    tree.MakeFolder("game_inf");
    cInfAnalyzer document;
    // The items go straight onto the root, matching text keys that stand outside any section.
    document.GetRoot()->AddItem("SERVERPORT")->AddNumber(6000);
    document.GetRoot()->AddItem("FINDERPORT")->AddNumber(6001);
    document.GetRoot()->AddItem("MAXPLAYERNUM")->AddNumber(4);
    document.SaveBinary(tMultiplayerSettings::kFileName, false);
    CString error;
    const tMultiplayerSettings settings = LoadMultiplayerSettings(error);
    EXPECT_TRUE(error.IsEmpty());
    EXPECT_EQ(ntohs(settings.serverPort), 6000);
    EXPECT_EQ(ntohs(settings.finderPort), 6001);
    EXPECT_EQ(settings.maxPlayers, 4);
}

// A file the reader cannot parse whole is as one it cannot read: the
// defaults, not what the error let through, and the error the caller shows
// carries the reader's report, which reaches no box of its own.
TEST(MultiplayerSettings, ASyntaxErrorGivesTheDefaultsAndAnErrorWithTheReadersReport)
{
    cCapturedReports reports;
    cInfDataTree tree;
    // One key stands before the stray brace and one after it, so neither 6000 nor 4 may show up in
    // the result.
    tree.Write(kSettingsFile, "SERVERPORT = 6000\r\n}\r\nMAXPLAYERNUM = 4\r\n");
    CString error;
    ExpectDefaults(LoadMultiplayerSettings(error));
    const std::string text = error.GetString();
    EXPECT_EQ(text.rfind("Mplayer.dat file is not accessible!", 0), 0u) << text;
    EXPECT_NE(text.find("Error in inf file: mplayer.dat\nMore BlockEnd ('}') than BlockStart('{')!"), std::string::npos)
        << text;
    // The streamed text is evaluated only when the check fails, so element 0 is not touched while
    // the list is empty.
    EXPECT_TRUE(reports.Reports().empty()) << reports.Reports()[0];
}

TEST(MultiplayerSettings, TheShippedFileHoldsTheDefaults)
{
    const cDataRootGuard root(std::filesystem::path(VANTREL_SOURCE_DIR) / "data");
    CString error;
    const tMultiplayerSettings settings = LoadMultiplayerSettings(error);
    // A missing file gives the same defaults, so the empty error is what proves that the shipped
    // file was found and read.
    EXPECT_TRUE(error.IsEmpty());
    ExpectDefaults(settings);
}

TEST(PauseRateMeter, RateIsCallsPerSecondAndAThousandWithinOneMillisecond)
{
    cPauseRateMeter meter;
    // The first call only sets the starting time, so its result is not looked at. Each later call
    // measures from the one before: 250 ms give 1000 / 250 = 4, and 20 ms give 50. A gap of 0 ms
    // gives 1000, with no division by zero.
    meter.UpdateRate(1000);
    EXPECT_FLOAT_EQ(meter.UpdateRate(1250), 4.0f);
    EXPECT_FLOAT_EQ(meter.UpdateRate(1250), 1000.0f);
    EXPECT_FLOAT_EQ(meter.UpdateRate(1270), 50.0f);
}
