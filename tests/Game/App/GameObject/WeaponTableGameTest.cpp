// The weapon table as the editor keeps it, on a copy of the bundled tree:
// where WeaponTypes.inf gives one name to two rows, as a designer's copied
// section does, both rows are listed, the weapons find the first, and an
// edit saved with the game data writes both back with it; a row the
// designer renamed by hand to a name its section label cannot carry is kept
// under that name, the weapons that name it find it, and the table is
// written back with every later edit; a projectile count keeps the value its
// file gives, however large, and a shot refuses one it cannot start, told
// once, firing the most a shot starts. Played, a negative projectile count
// fires nothing, and the rest of the shot is settled as for any other.
#include "DemoDuel.h"
#include "Common/Reflection/MessageLog.h"
#include "Game/AI/SoundEvent.h"
#include "Game/AI/SoundEventQueue.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/Weapon.h"
#include "Game/Entities/WeaponType.h"
#include "Game/Entities/WeaponTypeCollection.h"
#include "TestSupport/DamagedTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr const char* kWeaponTableEditorForm = "[Default]\n{\nEditorMode = 1\n}\n";
constexpr const char* kWeaponFile = "inf/Gamelogic/WeaponTypes.inf";
constexpr const char* kSecondRifle = "\n[Rifle : cWeaponType]\n{\nName = Rifle\nLevel = 7\n}\n";
constexpr const char* kRiflemanFile = "inf/Prototypes/Rifleman.inf";

// Ends a placed entity the way the program does.
struct cPlacedEnder
{
    void operator()(cEntity* entity) const
    {
        if (entity)
            entity->Destruct();
    }
};

// The weapon table's row `row` with each of `values` (key, value) written in
// place of the value its file gives (items as the bundled file writes them:
// a tab, the key, " = ", the value up to the line's end).
void RewriteRow(const cDamagedTree& data, const std::string& row,
                const std::vector<std::pair<std::string, std::string>>& values)
{
    std::string text = data.tree.Read(kWeaponFile);
    const size_t begin = text.find("[" + row + " : cWeaponType]");
    ASSERT_NE(begin, std::string::npos) << row;
    const size_t end = text.find('}', begin);
    std::string section = text.substr(begin, end - begin);
    for (const auto& [key, value] : values)
    {
        const std::string item = "\t" + key + " = ";
        const size_t at = section.find(item);
        ASSERT_NE(at, std::string::npos) << key;
        const size_t from = at + item.size();
        section.replace(from, section.find('\r', from) - from, value);
    }
    data.tree.Write(kWeaponFile, text.replace(begin, end - begin, section));
}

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

TEST(WeaponTableGame, ARowRenamedToANameItsLabelCannotCarryIsKeptFoundAndWrittenBack)
{
    const cDamagedTree data;
    // The designer's rename, in the table and in the prototype whose weapon uses the row.
    const char* const renamed = "M16/M203";
    ASSERT_TRUE(data.Replace(kWeaponFile, "\tName = Rifle\r\n", "\tName = \"M16/M203\"\r\n"));
    ASSERT_TRUE(data.Replace(kRiflemanFile, "WeaponType = Rifle\r\n", "WeaponType = \"M16/M203\"\r\n"));
    // Starts the game, checks the row and the rifleman's weapon, raises the
    // row's level by one and saves the game data, which must write the table.
    const auto run = [&](int level) {
        cTrace trace;
        cGame game(RecordingServices(trace, SettingsFrom(kWeaponTableEditorForm)));
        cWeaponType* row = game.GetWeaponTypes()->Lookup(renamed);
        ASSERT_NE(row, nullptr) << "the row is kept";
        EXPECT_EQ(row->GetLevel(), level);
        auto* rifleman = dynamic_cast<cUnit*>(game.GetPrototypes()->GetPrototype("Rifleman"));
        ASSERT_NE(rifleman, nullptr);
        ASSERT_GT(rifleman->GetWeaponCount(), 0);
        EXPECT_EQ(rifleman->GetWeapon(0)->GetWeaponType(), row) << "the weapon naming it finds it";
        const std::string before = data.tree.Read(kWeaponFile);
        row->SetLevel(level + 1);
        game.SaveGameData();
        const std::string saved = data.tree.Read(kWeaponFile);
        EXPECT_NE(saved, before) << "the edit is written";
        EXPECT_NE(saved.find("Name = \"M16/M203\""), std::string::npos) << saved;
    };
    run(0);
    run(1);
    EXPECT_TRUE(data.boxes.empty()) << testing::PrintToString(data.boxes);
}

TEST(WeaponTableGame, ProjectileCountsAreKeptAsTheFileGivesThemAndAShotStartsAtMostTheBound)
{
    const cDamagedTree data;
    // Self-exploding, with no effect server: each projectile and the shot's
    // closing effect post the server's absence.
    const auto row = [](const char* name, const char* count) {
        return std::string("\n[") + name + " : cWeaponType]\n{\nName = " + name +
               "\nTargetType = 2\nEffectInstances = " + count + "\n}\n";
    };
    data.tree.Write(kWeaponFile, data.tree.Read(kWeaponFile) + row("Shotgun", "100") + row("Swarm", "1000000000"));
    {
        cTrace trace;
        cGame game(RecordingServices(trace, SettingsFrom(kWeaponTableEditorForm)));
        cWeaponTypeCollection& table = *game.GetWeaponTypes();
        ASSERT_NE(table.Lookup("Swarm"), nullptr);
        EXPECT_EQ(table.Lookup("Shotgun")->GetEffectInstances(), 100);
        EXPECT_EQ(table.Lookup("Swarm")->GetEffectInstances(), 1000000000) << "the row as its file gives it";
        // A rifleman placed as the editor places him, firing each weapon.
        auto* prototype = dynamic_cast<cUnit*>(game.GetPrototypes()->GetPrototype("Rifleman"));
        ASSERT_NE(prototype, nullptr);
        const std::unique_ptr<cUnit, cPlacedEnder> rifleman(
            static_cast<cUnit*>(prototype->Clone(&cEntity::kShareCompanions)));
        const auto posts = [&](const char* weaponType) {
            auto* weapon = new cWeapon;
            weapon->SetWeaponTypeName(weaponType);
            rifleman->InsertWeapon(weapon, -1);
            const int before = MessageLog.GetMessageCount();
            EXPECT_EQ(weapon->Shoot(*rifleman, cCommandTarget()), cWeapon::eFired) << weaponType;
            return MessageLog.GetMessageCount() - before;
        };
        EXPECT_EQ(posts("Shotgun"), 100 + 1);
        EXPECT_TRUE(data.boxes.empty()) << testing::PrintToString(data.boxes);
        EXPECT_EQ(posts("Swarm"), cWeapon::kMaxProjectiles + 1);
        EXPECT_EQ(posts("Swarm"), cWeapon::kMaxProjectiles + 1);
        EXPECT_EQ(data.boxes, (std::vector<std::string>{"Vantrel: Weapon type 'Swarm': EffectInstances = 1000000000; "
                                                         "a shot starts at most " +
                                                         std::to_string(cWeapon::kMaxProjectiles) + " projectiles"}))
            << "told once";
        EXPECT_EQ(table.Lookup("Swarm")->GetEffectInstances(), 1000000000);
        game.SaveGameData();
    }
    const std::string saved = data.tree.Read(kWeaponFile);
    EXPECT_NE(saved.find("EffectInstances = 1000000000"), std::string::npos) << "written back as it came";
    EXPECT_NE(saved.find("EffectInstances = 100\r\n"), std::string::npos);
}

TEST(WeaponTableGame, PlayedANegativeProjectileCountFiresNothingAndTheRestOfTheShotIsSettled)
{
    const cDamagedTree data;
    // A limited rifle firing bursts that reaches across the demo level,
    // whose closing effect, with no server named, posts the server's
    // absence: the one line the shot posts.
    RewriteRow(data, "Rifle",
               {{"MaxRange", "1000"},
                {"EffectInstances", "-5"},
                {"Ammo", "30"},
                {"Repeat", "3"},
                {"RepeatDelay", "5"},
                {"EffectServerName", "\"\""}});
    cTrace trace;
    cGame game(RecordingServices(trace));
    const cDemoDuel duel = PlayTheDemoDuel(game);
    cUnit* const shooter = duel.shooter;
    cUnit* const victim = duel.victim;
    ASSERT_NE(shooter, nullptr);
    ASSERT_NE(victim, nullptr);
    ASSERT_NE(shooter->GetSquad(), nullptr);
    ASSERT_GT(shooter->GetWeaponCount(), 0);
    cWeapon& rifle = *shooter->GetWeapon(0);
    ASSERT_NE(rifle.GetWeaponType(), nullptr);
    ASSERT_EQ(rifle.GetWeaponType()->GetEffectInstances(), -5);
    const cSoundEventQueue& heard = *game.GetWorld()->GetSoundEventQueue();
    const cEntity* squad = &shooter->GetSquad()->GetOwnedEntity();
    ASSERT_FALSE(heard.Contains(squad, cSoundEvent::eFire));
    const int ammo = rifle.GetAmmo(), hp = victim->GetHP(), posts = MessageLog.GetMessageCount();

    int result = 0;
    EXPECT_EQ(DataErrorRaisedBy([&] { result = rifle.TryShoot(*shooter, cCommandTarget(victim)); }), "");
    EXPECT_EQ(result, cWeapon::eNoProjectile);
    EXPECT_EQ(rifle.GetAmmo(), ammo - 1) << "the round is spent";
    EXPECT_GE(rifle.GetDelayCounter(), 8) << "the first shot of a clip pauses for the firing delay";
    EXPECT_LE(rifle.GetDelayCounter(), 12);
    EXPECT_TRUE(heard.Contains(squad, cSoundEvent::eFire)) << "the squad's shot is heard";
    EXPECT_EQ(shooter->GetDamagerValue1(), 3) << "the burst's repeats";
    EXPECT_EQ(shooter->GetDamagerValue2(), 5);
    EXPECT_EQ(MessageLog.GetMessageCount(), posts + 1) << "only the closing effect starts";
    EXPECT_EQ(victim->GetHP(), hp) << "no projectile hits";
    EXPECT_TRUE(data.boxes.empty()) << testing::PrintToString(data.boxes);
}
