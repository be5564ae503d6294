// The player's option settings and inf/options.inf: defaults, items in any
// letter case, truncated numbers, the eleven items written in order, a
// broken file not replaced by the defaults, and a write that cannot happen
// leaving the old file whole.
#include "Game/Screens/OptionSettings.h"

#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/LogFolderGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Checks how the option settings are read from inf/options.inf and written back, in a temporary
// data folder. Construction reads the file, and destruction writes it, so the tests use inner
// blocks to decide when that write happens. An explicit write reports whether it worked. What the
// file held at the start matters later: defaults standing in for a broken file are not written at
// the end unless the player's write has replaced it.
class OptionSettingsTest : public testing::Test
{
protected:
    std::string Written() const { return m_Tree.Read("inf/options.inf"); }
    // The item names of the written file, in order.
    std::vector<std::string> WrittenNames() const
    {
        cInfAnalyzer inf("inf/options.inf", true);
        std::vector<std::string> names;
        for (int i = 0; i < inf.GetRoot()->GetItemCount(); ++i)
            names.push_back(inf.GetRoot()->GetItemAt(i)->GetName().GetString());
        // Items are collected from the root only, so a section carried over from the old file
        // would otherwise go unnoticed.
        EXPECT_EQ(inf.GetRoot()->GetSectionCount(), 0);
        return names;
    }

    cTempTree m_Tree;
    // Declared after the tree and so destroyed before it: the guards are gone by the time the
    // temporary folder is.
    cDataRootGuard m_Root{m_Tree.Root()};
    cLogFolderGuard m_Logs{m_Tree.Root() / "log"};
};

// The order matters, because the written names are compared with this list as a whole.
const std::vector<std::string> kItems = {"MusicVolume",  "SoundVolume",     "SpeechVolume", "Resolution",
                                         "TextureDetail", "LandscapeDetail", "ToolTipDelay", "TerrainInfo",
                                         "DifficultyLevel", "InvertMouseX",  "InvertMouseY"};
} // namespace

TEST_F(OptionSettingsTest, WithoutAFileEverySettingIsItsDefault)
{
    m_Tree.MakeFolder("inf");
    cOptionSettings settings;
    EXPECT_EQ(settings.MusicVolumeRef(), 100);
    EXPECT_EQ(settings.SoundVolumeRef(), 100);
    EXPECT_EQ(settings.SpeechVolumeRef(), 100);
    EXPECT_EQ(settings.ResolutionRef(), 1);
    EXPECT_EQ(settings.TextureDetailRef(), 0);
    EXPECT_EQ(settings.LandscapeDetailRef(), 0);
    EXPECT_EQ(settings.ToolTipDelayRef(), 0);
    EXPECT_FALSE(settings.TerrainInfoRef());
    EXPECT_EQ(settings.DifficultyLevelRef(), 0);
    EXPECT_FALSE(settings.InvertMouseXRef());
    EXPECT_FALSE(settings.InvertMouseYRef());
}

TEST_F(OptionSettingsTest, ItemsAreFoundInAnyCaseAndReadAsTruncatedNumbers)
{
    // Fractions are cut towards zero: 1.9 gives 1 and -2.7 gives -2, not -3. A switch is on for a
    // number that is not 0 after the cut, so 3 is on and 0.5 is off. The last item and the section
    // are unknown to the settings and must be missing from the file written later.
    m_Tree.Write("inf/options.inf", "musicvolume = 40\nTEXTUREDETAIL = 1.9\nLandscapeDetail = -2.7\n"
                                    "TerrainInfo = 0.5\nInvertMouseY = 3\nSomethingElse = 7\n[Extra]\n{\nA = 1\n}\n");
    {
        // The inner block ends the settings, and with that writes the file that is examined next.
        cOptionSettings settings;
        EXPECT_EQ(settings.MusicVolumeRef(), 40);
        EXPECT_EQ(settings.TextureDetailRef(), 1);
        EXPECT_EQ(settings.LandscapeDetailRef(), -2);
        EXPECT_FALSE(settings.TerrainInfoRef()) << "0.5 truncates to 0";
        EXPECT_TRUE(settings.InvertMouseYRef());
        EXPECT_EQ(settings.SoundVolumeRef(), 100) << "missing items keep their defaults";
    }
    EXPECT_EQ(WrittenNames(), kItems) << "the end writes exactly the eleven items, in order";
    // A second object reads the written file, which shows that the values survive the round trip
    // and not just the names.
    cOptionSettings reread;
    EXPECT_EQ(reread.MusicVolumeRef(), 40);
    EXPECT_TRUE(reread.InvertMouseYRef());
}

TEST_F(OptionSettingsTest, WriteRecordsTheCurrentValuesAsWholeNumbers)
{
    m_Tree.MakeFolder("inf");
    cOptionSettings settings;
    settings.SetMusicVolume(4);
    settings.SetTerrainInfo(true);
    settings.SetDifficultyLevel(3);
    ASSERT_TRUE(settings.Write());
    const std::string text = Written();
    EXPECT_NE(text.find("MusicVolume = 4"), std::string::npos) << text;
    EXPECT_NE(text.find("TerrainInfo = 1"), std::string::npos) << text;
    EXPECT_NE(text.find("DifficultyLevel = 3"), std::string::npos) << text;
    EXPECT_EQ(text.find("."), std::string::npos) << "no decimals: " << text;
}

TEST_F(OptionSettingsTest, ABrokenFileGivesTheDefaultsAndAFailedWriteKeepsTheOldFile)
{
    // The two closing braces have no opening one, which breaks the file. Its first line is
    // readable, yet the volume stays at the default 100 and not 30.
    const std::string broken = "MusicVolume = 30\n}\n}\n";
    m_Tree.Write("inf/options.inf", broken);
    {
        cOptionSettings settings;
        EXPECT_EQ(settings.MusicVolumeRef(), 100);
    }
    EXPECT_EQ(Written(), broken) << "the defaults that stood in are not written over it at the end";
    {
        // The same broken file is loaded again, but this time a write is asked for, and that one
        // may replace it.
        cOptionSettings settings;
        settings.SetMusicVolume(60);
        ASSERT_TRUE(settings.Write()) << "the options screen's write";
    }
    EXPECT_EQ(WrittenNames(), kItems) << "what the player set replaces it";

    m_Tree.Write("inf/options.inf", "MusicVolume = 30\n");
    // Loaded from a sound file before the obstacle is made, so only the write can fail.
    cOptionSettings settings;
    // The new content is written beside the file first: a folder in its way stops it.
    m_Tree.MakeFolder("inf/options.inf.new");
    settings.SetMusicVolume(70);
    EXPECT_FALSE(settings.Write());
    EXPECT_EQ(Written(), "MusicVolume = 30\n") << "the old file stays whole";
    EXPECT_NE(m_Logs.Read("WarningLog").find("options.inf"), std::string::npos);
    // The settings live until the test ends, after this line, so the way is clear again when they
    // are destroyed.
    std::filesystem::remove(m_Tree.Root() / "inf/options.inf.new");
}
