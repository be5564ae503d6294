// The "Global" calls on real squads: claymores, side and AI mode, being
// targeted, looking and being shot at, resetting by squad and group,
// ammunition and weapon ranges by style (also through "WeaponType"), the
// ground's visibility by stance, losses, staminas, the click counter, the
// neutral answers without a squad and the printed forms.
#include "Common/Reflection/EnumAttribute.h"
#include "Common/Reflection/TerrainTable.h"
#include "Common/Script/ESIntFunctions.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/AI/SquadDamageTable.h"
#include "Game/Entities/Weapon.h"
#include "Game/ScriptFunctions/GlobalCalls.h"
#include "RecordingWorldHost.h"
#include "SquadCallScene.h"

#include <memory>

namespace
{
template <class T>
std::unique_ptr<T> About(const char* squad)
{
    auto call = std::make_unique<T>();
    if (squad)
        call->SetSquad(SquadNamed(squad));
    return call;
}

// A unit of a squad as a script names it.
class cMemberNode : public cUnitReturn
{
public:
    cMemberNode(cSquad& squad, int index) : m_Squad(squad), m_Index(index) {}
    cNamedObject* GetUnit(cESContext*) override { return m_Squad.GetMember(m_Index); }

private:
    cSquad& m_Squad;
    int m_Index;
};

class GlobalCallTest : public SquadCallTest
{
protected:
    GlobalCallTest()
    {
        scene.host.LoadWeaponTypes(
            TableRow("Rifle", "cWeaponType", "Style = 7\r\nAmmo = 0\r\nMinRange = 5\r\nMaxRange = 100\r\n") +
            TableRow("Carbine", "cWeaponType", "Style = 7\r\nAmmo = 30\r\nMinRange = 2\r\nMaxRange = 80\r\n") +
            TableRow("Pistol", "cWeaponType", "Style = 8\r\nAmmo = 12\r\nMinRange = 1\r\nMaxRange = 40\r\n"));
    }
    cWeapon& Arm(cUnit& unit, const char* type, int rounds = -1)
    {
        auto* weapon = new cWeapon;
        weapon->SetWeaponTypeName(type);
        unit.InsertWeapon(weapon, -1);
        if (rounds >= 0)
            weapon->SetAmmo(rounds);
        return *weapon;
    }
};
} // namespace

TEST_F(GlobalCallTest, ClaymoresSideModeAndTargets)
{
    cESContext context = WorldContext();
    const auto placed = About<cGIsSquadPlaceClaymore>("Alpha");
    const auto detonated = About<cGIsSquadDetonateClaymore>("Alpha");
    EXPECT_FALSE(placed->Evaluate(&context));
    alpha.GetClaymores()->traps.Add(charlie.GetMember(0)); // any entity stands for a placed claymore
    EXPECT_TRUE(placed->Evaluate(&context));
    EXPECT_FALSE(detonated->Evaluate(&context));
    alpha.GetClaymores()->traps.Clear();
    alpha.GetClaymores()->detonated = true;
    EXPECT_FALSE(placed->Evaluate(&context));
    EXPECT_TRUE(detonated->Evaluate(&context));

    auto owner = About<cGSChangeOwner>("Bravo");
    owner->SetOwner(2);
    EXPECT_TRUE(owner->Execute(&context));
    EXPECT_EQ(bravo.GetOwner(), 2);
    EXPECT_EQ(bravo.GetMember(1)->GetOwner(), 2);
    auto mode = About<cSSetAIMode>("Bravo");
    mode->SetAIMode(4);
    EXPECT_TRUE(mode->Execute(&context));
    EXPECT_EQ(bravo.GetAIMode(), 4);

    // Targeted: orders of living squads of another fighting side count, against the squad or a unit of it.
    const auto targeted = About<cGIsSquadTargeted>("Alpha");
    EXPECT_FALSE(targeted->Evaluate(&context));
    delta.GetCommandManager()->GetActualCommand().SetTarget(cCommandTarget(&alpha));
    bravo.SetOwner(1);
    bravo.GetCommandManager()->GetActualCommand().SetTarget(cCommandTarget(&alpha));
    EXPECT_FALSE(targeted->Evaluate(&context)) << "civilians and the own side do not count";
    charlie.GetCommandManager()->GetActualCommand().SetTarget(cCommandTarget(alpha.GetMember(1)));
    EXPECT_TRUE(targeted->Evaluate(&context));
    charlie.SetEnabled(false);
    charlie.GetMember(0)->ModifyStatus(cUnit::eDead, 0);
    charlie.GetMember(1)->ModifyStatus(cUnit::eDead, 0);
    charlie.RefreshMemberStatus();
    EXPECT_FALSE(targeted->Evaluate(&context)) << "a dead squad does not count";

    // Neutral answers: no squad, a squad that does not exist.
    targeted->SetSquad(nullptr);
    EXPECT_FALSE(targeted->Evaluate(&context));
    auto nobody = About<cGSChangeOwner>("Nobody");
    EXPECT_TRUE(nobody->Execute(&context));
    EXPECT_FALSE(About<cGIsSquadPlaceClaymore>(nullptr)->Evaluate(&context));
    EXPECT_EQ(scene.TakeErrors(), (std::vector<std::string>{"cSGetByName: Nobody squad not found"}))
        << "only the squad function's own line";
}

TEST_F(GlobalCallTest, LookingIsOneWayAndShotsComeFromTheDamageTable)
{
    cESContext context = WorldContext();
    scene.Sees(alpha, charlie);
    auto look = About<cGSquadLookSquad>("Alpha");
    look->SetTargetSquad(SquadNamed("Charlie"));
    EXPECT_TRUE(look->Evaluate(&context));
    auto back = About<cGSquadLookSquad>("Charlie");
    back->SetTargetSquad(SquadNamed("Alpha"));
    EXPECT_FALSE(back->Evaluate(&context)) << "Squad is the one that looks";
    look->SetTargetSquad(nullptr);
    EXPECT_FALSE(look->Evaluate(&context));

    cGSquadHasShootMe shot;
    shot.SetTargetSquad(SquadNamed("Alpha"));
    EXPECT_FALSE(shot.Evaluate(&context)) << "an empty list";
    shot.InsertSquad(SquadNamed("Bravo"), -1);
    shot.InsertSquad(SquadNamed("Nobody"), -1);
    shot.InsertSquad(SquadNamed("Charlie"), -1);
    EXPECT_FALSE(shot.Evaluate(&context));
    static_cast<cSquadDamageTable*>(alpha.GetDamageTable())->AddDamage(&charlie, 15, 0, 0);
    EXPECT_TRUE(shot.Evaluate(&context));
    scene.TakeErrors();
}

TEST_F(GlobalCallTest, ResettingBySquadAndByGroup)
{
    cESContext context = WorldContext();
    for (cSquad* squad : {&alpha, &bravo, &charlie})
    {
        squad->GetCommandManager()->AddTask(cAICommand(1));
        squad->GetCommandManager()->GetActualCommand().SetType(1);
        squad->SetMovementStyle(3);
        squad->GetMember(0)->SetTargetReached(false);
        squad->GetMember(0)->SetMovementStyle(1);
    }
    bravo.SetGroupName("Hill");
    charlie.SetGroupName("Hill");
    alpha.SetGroupName("hill");
    const auto isReset = [](cSquad& squad) {
        return squad.GetCommandManager()->GetTaskCount() == 0 &&
               squad.GetCommandManager()->GetActualCommand().GetType() == 0 && squad.GetMovementStyle() == 2 &&
               squad.GetMember(0)->GetTargetReached() && squad.GetMember(0)->GetMovementStyle() == 0;
    };
    cGResetSquad byGroup;
    byGroup.SetGroupName("Hill");
    EXPECT_FALSE(byGroup.Execute(&context)) << "always false";
    EXPECT_TRUE(isReset(bravo));
    EXPECT_TRUE(isReset(charlie));
    EXPECT_FALSE(isReset(alpha)) << "group names compare exactly";
    EXPECT_FALSE(About<cGResetSquad>("Alpha")->Execute(&context));
    EXPECT_TRUE(isReset(alpha));
}

TEST_F(GlobalCallTest, AmmunitionAndRangesByStyle)
{
    cESContext context = WorldContext();
    Arm(*alpha.GetMember(0), "Carbine", 20);
    Arm(*alpha.GetMember(0), "Pistol", 7);
    Arm(*alpha.GetMember(1), "Carbine", 5);
    Arm(*alpha.GetMember(1), "Unknown");
    auto sum = About<cGGetSumAmmo>("Alpha");
    EXPECT_EQ(sum->GetInt(&context), 25);
    sum->SetAnyWeapon(true);
    EXPECT_EQ(sum->GetInt(&context), 32) << "every weapon; one of an unknown type is skipped";
    sum->SetAnyWeapon(false);
    sum->SetAmmoType(8);
    EXPECT_EQ(sum->GetInt(&context), 7);

    cGUGetAmmo unit;
    EXPECT_EQ(unit.GetInt(&context), 0) << "no Unit";
    unit.SetUnit(new cMemberNode(alpha, 1));
    EXPECT_EQ(unit.GetInt(&context), 5);
    Arm(*alpha.GetMember(1), "Rifle");
    alpha.GetMember(1)->RemoveWeapon(0);
    EXPECT_EQ(unit.GetInt(&context), -1) << "unlimited: -1 for a unit";
    sum->SetAmmoType(7);
    EXPECT_EQ(sum->GetInt(&context), 1) << "unlimited: 1 for a squad";

    const auto minRange = About<cGGetWeaponMinRange>("Alpha");
    const auto maxRange = About<cGGetWeaponMaxRange>("Alpha");
    EXPECT_EQ(minRange->GetInt(&context), 2);
    EXPECT_EQ(maxRange->GetInt(&context), 80);
    // A "WeaponType" integer function chooses the style for every ammunition and range call.
    worldMachine.SetVariable("WeaponType", new cESFIntConst(8), kVarOwned);
    EXPECT_EQ(minRange->GetInt(&context), 1);
    EXPECT_EQ(maxRange->GetInt(&context), 40);
    EXPECT_EQ(sum->GetInt(&context), 7);
    EXPECT_EQ(unit.GetInt(&context), 0) << "member 1 carries no Secondary";
    worldMachine.SetVariable("WeaponType", new cESFIntConst(13), kVarOwned);
    EXPECT_EQ(minRange->GetInt(&context), -1);
    EXPECT_EQ(About<cGGetWeaponMaxRange>(nullptr)->GetInt(&context), -1);
    EXPECT_EQ(About<cGGetSumAmmo>("Delta")->GetInt(&context), 0);
}

TEST_F(GlobalCallTest, GroundVisibilityReadsTheStanceEachTime)
{
    scene.host.terrainTable = scene.host.LoadTable<cTerrainTable>(TableRow(
        "Open", "cTerrainTableEntry", "ID = 0\r\nVisibleInRangeStanding = 60.9\r\nVisibleInRangeLaying = 30.5\r\n"));
    cESContext context = WorldContext();
    auto visibility = About<cGGetSquadVisiblyModifier>("Alpha");
    EXPECT_EQ(visibility->GetInt(&context), 60);
    alpha.SetMovementStyle(1);
    EXPECT_EQ(visibility->GetInt(&context), 30) << "crawling: laying";
    alpha.SetMovementStyle(2);
    EXPECT_EQ(visibility->GetInt(&context), 60) << "stood up again";
    EXPECT_EQ(visibility->GetGetType(), 0) << "the call keeps SQUAD";
    visibility->SetGetType(2);
    EXPECT_EQ(visibility->GetInt(&context), 30);
    EXPECT_EQ(About<cGGetSquadVisiblyModifier>(nullptr)->GetInt(&context), -1);
    scene.host.terrainTable.reset();
    EXPECT_EQ(visibility->GetInt(&context), 0) << "no terrain table";
}

TEST_F(GlobalCallTest, LossesStaminasAndClicks)
{
    cESContext context = WorldContext();
    bravo.SetGroupName("Hill");
    charlie.SetGroupName("Hill");
    for (cUnit* unit : {alpha.GetMember(0), bravo.GetMember(0), charlie.GetMember(0), charlie.GetMember(1)})
        unit->ModifyStatus(cUnit::eDead, 0);
    auto dead = About<cGGetDeadUnitCount>("Alpha");
    dead->SetGroupName("Hill");
    EXPECT_EQ(dead->GetInt(&context), 1) << "Squad wins over GroupName";
    dead->SetSquad(nullptr);
    EXPECT_EQ(dead->GetInt(&context), 3);
    dead->SetGroupName("");
    EXPECT_EQ(dead->GetInt(&context), 0);

    scene.host.xpTable = scene.host.LoadTable<cUnitXPTable>(
        TableRow("Green", "cUnitXP", "Level = 1\r\nMinXP = 0\r\nMaxStamina = 10\r\n"));
    bravo.GetMember(1)->SetStaminaMultiplier(0.25f);
    EXPECT_TRUE(cGSResetStamina().Execute(&context));
    EXPECT_FLOAT_EQ(bravo.GetMember(1)->GetStaminaMultiplier(), 1.0f);

    EXPECT_EQ(cGGetClickCounter().GetInt(&context), 0) << "no game";
    cRecordingWorldHost game;
    game.clicks = 4;
    EXPECT_EQ(cGGetClickCounter().GetInt(&context), 4);
}

TEST_F(GlobalCallTest, PrintedForms)
{
    auto owner = About<cGSChangeOwner>(nullptr);
    const std::string ownerText = Str(GetEnumPropertyText(owner.get(), "Owner"));
    EXPECT_NE(ownerText.find("Civilian"), std::string::npos) << "side 3 by default";
    auto look = About<cGSquadLookSquad>("Alpha");
    auto dead = About<cGGetDeadUnitCount>(nullptr);
    dead->SetGroupName("Hill");
    auto shot = std::make_unique<cGSquadHasShootMe>();
    shot->InsertSquad(SquadNamed("Bravo"), -1);
    const struct
    {
        std::unique_ptr<cESDebug> node;
        std::string printed;
    } cases[] = {
        {About<cGIsSquadDetonateClaymore>(nullptr), "Global.Squad.IsDetonateClaymore(??)"},
        {std::move(owner), "Global.Squad.ChangeOwner(???," + ownerText + ")"},
        {About<cSSetAIMode>("Alpha"), "Global.Squad.SetAIMode(Alpha)"},
        {About<cGIsSquadTargeted>("Alpha"), "Global.Squad.IsSquadTargetted(Alpha , )"},
        {std::move(look), "Global.Squad.SquadLookSquad(Alpha , ??)"},
        {std::move(shot), "Global.Squad.SquadHasShootSquad(??)"},
        {std::make_unique<cGUGetAmmo>(), "Global.Unit.GetAmmo(???)"},
        {std::move(dead), "Global.Squad.GetDeadUnitCount(Hill)"},
        {About<cGGetDeadUnitCount>(nullptr), "Global.Squad.GetDeadUnitCount(??)"},
        {About<cGGetWeaponMaxRange>(nullptr), "Global.Squad.GetWeaponMaxRange(?? , )"},
        {About<cGGetSquadVisiblyModifier>(nullptr), "Global.Squad.GetSquadVisiblyModifier(???)"},
        {std::make_unique<cGSResetStamina>(), "Global.ResetStaminas()"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintedForm(*c.node), c.printed);
    EXPECT_EQ(Str(cGGetSquadVisiblyModifierEnum().GetText()), "#0;0 - \"SQUAD\"|#1;1 - \"STANDING\"|#2;2 - \"LAYING\"|");
}
