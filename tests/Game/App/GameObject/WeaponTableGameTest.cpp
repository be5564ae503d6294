// The weapon table as the editor keeps it, on a copy of the bundled tree
// whose WeaponTypes.inf gives one name to two rows, as a designer's copied
// section does: both rows are listed, the weapons find the first, and an
// edit saved with the game data writes both back with it.
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/Entities/WeaponType.h"
#include "Game/Entities/WeaponTypeCollection.h"
#include "TestSupport/DamagedTree.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr const char* kWeaponTableEditorForm = "[Default]\n{\nEditorMode = 1\n}\n";
constexpr const char* kWeaponFile = "inf/Gamelogic/WeaponTypes.inf";
constexpr const char* kSecondRifle = "\n[Rifle : cWeaponType]\n{\nName = Rifle\nLevel = 7\n}\n";

int Occurrences(const std::string& text, const std::string& words)
{
    int count = 0;
    for (size_t at = text.find(words); at != std::string::npos; at = text.find(words, at + 1))
        ++count;
    return count;
}
} // namespace

TEST(WeaponTableGame, TwoRowsOfOneNameAreKeptAndWrittenBackWithAnEdit)
{
    const cDamagedTree data;
    const std::string bundled = data.tree.Read(kWeaponFile);
    const int bundledRows = Occurrences(bundled, "cWeaponType]");
    ASSERT_EQ(Occurrences(bundled, "[Rifle : cWeaponType]"), 1);
    data.tree.Write(kWeaponFile, bundled + kSecondRifle);
    cTrace trace;
    {
        cGame game(RecordingServices(trace, SettingsFrom(kWeaponTableEditorForm)));
        cWeaponTypeCollection& table = *game.GetWeaponTypes();
        ASSERT_EQ(table.GetRowCount(), bundledRows + 1) << "both rows are listed";
        EXPECT_NE(table.Find("Rifle")->GetLevel(), 7) << "the weapons find the first";
        auto& last = static_cast<cWeaponType&>(*table.GetRow(bundledRows - 1));
        last.SetLevel(last.GetLevel() + 1);
        game.SaveGameData();
    }
    const std::string saved = data.tree.Read(kWeaponFile);
    EXPECT_EQ(Occurrences(saved, "[Rifle : cWeaponType]"), 2) << saved;
    EXPECT_EQ(Occurrences(saved, "cWeaponType]"), bundledRows + 1);
    EXPECT_NE(saved.find("Level = 7"), std::string::npos) << "the second row as it was";
    EXPECT_NE(saved, bundled + kSecondRifle) << "the edit is written";
    EXPECT_TRUE(data.boxes.empty()) << testing::PrintToString(data.boxes);
}
