// The network settings file and the pause-rate meter.
#include "Common/Network/MultiplayerSettings.h"
#include "Common/Network/PauseRateMeter.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace Network;

namespace
{
class cFakeSettings : public cSettingsFile
{
public:
    static inline bool s_Readable = true;
    static inline std::map<std::string, double> s_Values;
    static inline std::string s_OpenedPath;

    bool Open(const char* path) override
    {
        s_OpenedPath = path;
        return s_Readable;
    }
    bool GetNumber(const char* key, double& value) const override
    {
        auto it = s_Values.find(key);
        if (it == s_Values.end())
            return false;
        value = it->second;
        return true;
    }
};

struct cFakeSettingsScope
{
    cFakeSettingsScope(bool readable, std::map<std::string, double> values)
    {
        cFakeSettings::s_Readable = readable;
        cFakeSettings::s_Values = std::move(values);
        SetSettingsFileFactory([] { return std::make_unique<cFakeSettings>(); });
    }
    ~cFakeSettingsScope() { SetSettingsFileFactory(nullptr); }
};
} // namespace

TEST(MultiplayerSettings, AMissingFileGivesTheDefaultsAndAClearError)
{
    for (bool withReader : {false, true})
    {
        std::unique_ptr<cFakeSettingsScope> scope;
        if (withReader)
            scope = std::make_unique<cFakeSettingsScope>(false, std::map<std::string, double>{});
        CString error;
        const tMultiplayerSettings settings = LoadMultiplayerSettings(error);
        EXPECT_STREQ(error, "Mplayer.dat file is not accessible!");
        EXPECT_EQ(ntohs(settings.serverPort), 7777);
        EXPECT_EQ(ntohs(settings.finderPort), 8033);
        EXPECT_EQ(settings.maxPlayers, 8);
    }
    EXPECT_EQ(cFakeSettings::s_OpenedPath, "game_inf\\mplayer.dat");
}

TEST(MultiplayerSettings, ValuesAreReadAndTheFinderPortDerivedWhenEqual)
{
    const struct
    {
        std::map<std::string, double> values;
        int server, finder, players;
    } cases[] = {
        {{{"SERVERPORT", 7777}, {"FINDERPORT", 7777}, {"MAXPLAYERNUM", 4.9}, {"TRANSTYPE", 0}}, 7777, 8033, 4},
        {{{"SERVERPORT", 6000.7}, {"FINDERPORT", 6001}}, 6000, 6001, 8},
        {{{"SERVERPORT", 6000}}, 6000, ntohs(htons(6000) + 1), 8},
        {{{"SERVERPORT", 70000}, {"FINDERPORT", -3}, {"MAXPLAYERNUM", 500}}, 7777, 8033, 127},
    };
    for (const auto& c : cases)
    {
        cFakeSettingsScope scope(true, c.values);
        CString error;
        const tMultiplayerSettings settings = LoadMultiplayerSettings(error);
        EXPECT_TRUE(error.IsEmpty());
        EXPECT_EQ(ntohs(settings.serverPort), c.server);
        EXPECT_EQ(ntohs(settings.finderPort), c.finder);
        EXPECT_EQ(settings.maxPlayers, c.players);
    }
}

TEST(PauseRateMeter, RateIsCallsPerSecondAndAThousandWithinOneMillisecond)
{
    cPauseRateMeter meter;
    meter.UpdateRate(1000);
    EXPECT_FLOAT_EQ(meter.UpdateRate(1250), 4.0f);
    EXPECT_FLOAT_EQ(meter.UpdateRate(1250), 1000.0f);
    EXPECT_FLOAT_EQ(meter.UpdateRate(1270), 50.0f);
}
