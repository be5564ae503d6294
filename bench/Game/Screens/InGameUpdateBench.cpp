// The in-game screen's refresh (ten times a second while a level runs) on
// the real game with the recording device: 10 of the player's squads, all
// selected, each member with a rifle, and 40 enemy squads the side sees,
// under eight enemy pictures; the pointer over the game view on an enemy
// soldier while FIRE waits for its target, so that the cursor weighs the
// hit (the fire-level path). It must stay within 150 microseconds a call.
#include "Common/Reflection/Class.h"
#include "Game/App/Input/Mouse.h"
#include "Game/Entities/SquadProps.h"
#include "Game/Entities/Weapon.h"
#include "Platform/Direct3D/Recording/RecordingDirect3D.h"

#include "InGameFixture.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr int kOwnSquads = 10;
constexpr int kEnemySquads = 40;
constexpr int kEnemyPictures = 8;

// The game's fire levels, and a rifle that hits the unit it aims at, its hit weighed.
const std::string kFireLevels = GlobalParameterRow("FirePowerLevel1", "10") +
                                GlobalParameterRow("FirePowerLevel2", "20") +
                                GlobalParameterRow("FirePowerLevel3", "40") + GlobalParameterRow("FirePowerLevel4", "80");
constexpr const char* kRifle = "[Rifle : cWeaponType]\n{\nName = \"Rifle\"\nTargetType = 1\nMaxRange = 100\n"
                               "FirePowerMin = 30\nFirePowerMax = 10\n}\n";

// The in-game fixture run by hand: set up at construction, torn down at the end.
class cInGameUpdateScene : public cInGameWorldFixture
{
public:
    cInGameUpdateScene()
    {
        SetUp();
        PlaceSquads();
        s_Cursor = {400, 300};
        Frame();
        // The screen's edges would name a scroll cursor instead.
        cMouse::Instance().SetCursorSuppressed(true);
        InGame().SelectAll();
        InGame().SelectCommand(cInGameScreen::eOrderFire);
        cUnit& target = MemberOf(*enemy);
        View().SetPickedEntity(&target);
        View().SetPickedPoint(target.GetPos());
        // The first refresh makes the icons; the recording keeps no call after it.
        InGame().Update(cInGameScreen::kRefreshSlot);
        SetRecordingQuiet(true);
    }
    ~cInGameUpdateScene() override
    {
        SetRecordingQuiet(false);
        cMouse::Instance().SetCursorSuppressed(false);
        TearDown();
    }
    void TestBody() override {}

    std::string CursorNow() { return Str(InGame().ChooseCursor(World(), cMouse::Instance())); }
    using cInGameFixture::InGame;
    int Selected() { return Selector().GetSelectionCount(); }

private:
    void WriteGameData() override
    {
        WriteFile("inf/Gamelogic/WeaponTypes.inf", kRifle);
        WriteFile("inf/Gamelogic/GlobalParameters.inf", m_Tree.Read("inf/Gamelogic/GlobalParameters.inf") + kFireLevels);
    }

    void PlaceSquads()
    {
        Sight().seenBy = {kOwn};
        for (int i = 0; i < kOwnSquads; ++i)
        {
            cSquad& squad = AddSquad(("Own" + std::to_string(i)).c_str(), kOwn, i, "MOVE|FIRE|STOP");
            PlaceAt(squad, {5.0f + 5.0f * float(i), 10.0f, 0.0f});
            auto* rifle = static_cast<cWeapon*>(cWeapon::GetStaticClass()->CreateObject());
            rifle->SetWeaponTypeName("Rifle");
            MemberOf(squad).InsertWeapon(rifle, -1);
        }
        for (int i = 0; i < kEnemySquads; ++i)
        {
            cSquad& squad = AddSquad(("Enemy" + std::to_string(i)).c_str(), kEnemy, i);
            PlaceAt(squad, {5.0f + 6.0f * float(i % 10), 30.0f + 6.0f * float(i / 10), 0.0f});
            auto* props = dynamic_cast<cSquadProps*>(squad.GetProps());
            const std::string picture = "gfx/enemy" + std::to_string(i % kEnemyPictures) + ".tga";
            if (props)
            {
                props->SetEnemyIcon(picture.c_str());
                props->SetEnemyIconVisible(true);
            }
            enemy = &squad;
        }
    }
    static void PlaceAt(cSquad& squad, const tVec3<float>& at)
    {
        squad.SetPos(at);
        MemberOf(squad).SetPos(at);
    }

    cSquad* enemy = nullptr;
};

void BM_InGameScreenUpdate(benchmark::State& state)
{
    cInGameUpdateScene scene;
    const std::string cursor = scene.CursorNow();
    if (cursor.rfind("FIRE", 0) != 0 || scene.Selected() != kOwnSquads ||
        int(scene.InGame().GetEnemyIcons().size()) != kEnemySquads)
        state.SkipWithError(("not the fire-level path: cursor " + cursor).c_str());
    for (auto _ : state)
        scene.InGame().Update(cInGameScreen::kRefreshSlot);
    state.counters["selected"] = scene.Selected();
    state.counters["enemyIcons"] = double(scene.InGame().GetEnemyIcons().size());
}
BENCHMARK(BM_InGameScreenUpdate)->Unit(benchmark::kMicrosecond);
} // namespace
