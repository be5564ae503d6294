// What the Info window's tests share: a game double the pages read (a
// selection, the in-game screen's member index, the pick under the mouse,
// the world's squads) and a small scene of real squads and units over the
// entity host double, with the tables the pages' formulas read.
#pragma once

#include "Common/Reflection/Class.h"
#include "Common/Reflection/TerrainTable.h"
#include "Editor/Windows/InfoGame.h"
#include "Game/App/Input/ViewportPick.h"
#include "Game/App/WorldTestSupport.h"
#include "Game/Entities/EntityTestHost.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Entities/VulnerableEntityCompanions.h"
#include "Game/Entities/Weapon.h"

#include <memory>
#include <string>
#include <vector>

// Answers the pick questions from plain fields, so a test sets what lies under the mouse directly
// and needs no viewport. SetPickedPoint changes the point only; hasPoint and entity stay as the
// test left them.
class cInfoTestPick : public cViewportPick
{
public:
    bool GetPickedPoint(tVec3<float>& out) const override
    {
        // The point is written even when hasPoint is false, so a caller has to go by the return
        // value and not by what it finds in out.
        out = point;
        return hasPoint;
    }
    void SetPickedPoint(const tVec3<float>& value) override { point = value; }
    cNamedObject* GetPickedEntity() const override { return entity; }

    bool hasPoint = true;
    tVec3<float> point{0, 0, 0};
    cNamedObject* entity = nullptr;
};

// Puts itself in place as the game the pages read for as long as it lives. The constructor keeps
// what SetInfoGame returns and the destructor hands it back, so doubles that overlap must be
// destroyed in reverse order of creation.
class cInfoTestGame : public cInfoGame
{
public:
    cInfoTestGame() : m_Previous(SetInfoGame(this)) {}
    ~cInfoTestGame() override { SetInfoGame(m_Previous); }
    // A copy would hold the same m_Previous and hand it back when it died, taking the place away
    // from the double still in use.
    cInfoTestGame(const cInfoTestGame&) = delete;
    cInfoTestGame& operator=(const cInfoTestGame&) = delete;

    cWorldSelector* GetSelector() const override { return &selector; }
    int GetCurrentMember() const override { return currentMember; }
    const cViewportPick* GetPick() const override { return &pick; }
    int GetSquadCount() const override { return int(squads.size()); }
    cSquad* GetSquad(int index) const override { return squads[size_t(index)]; }
    // Finds nothing, whatever the id, so a page that looks an entity up by id gets the "not found"
    // answer here.
    cNamedObject* FindEntity(uint32_t) const override { return nullptr; }

    // Empties the selection first, so the entity ends up selected alone; null just leaves nothing
    // selected.
    void SelectOnly(cNamedObject* entity)
    {
        selector.selected.FreeToEmpty();
        if (entity)
            selector.Select(entity);
    }

    // Mutable because GetSelector is const but has to give out a pointer through which the
    // selection can be changed.
    mutable cWorldTestSelector selector;
    int currentMember = 0;
    cInfoTestPick pick;
    // Not owned: cInfoTestScene keeps the squads alive in m_Squads and lists the raw pointers
    // here.
    std::vector<cSquad*> squads;

private:
    cInfoGame* m_Previous;
};

// Every cell is marsh (terrain type 1).
class cInfoTestTerrain : public cTerrainTypeMap
{
public:
    float GetCellWidth() const override { return 10; }
    float GetCellHeight() const override { return 10; }
    // Has to match the ID of the Marsh row that cInfoTestScene loads; that row gives
    // DefenceModifier 3 and the visible ranges 60 and 30, where Open has modifier 1.
    int GetValue(int, int) const override { return 1; }
};

class cInfoTestScene
{
public:
    cInfoTestScene()
    {
        // The two enemy_fp_mul values differ (1.5 and 1.25), so a result shows which of them was
        // used.
        host.SetParameters({{"fpbonus_invisible_attacker", "0.5"},
                            {"terraindefence_lose_range", "10"},
                            {"terraindefence_lose_value", "0.25"},
                            {"activitydefence_lose_range", "20"},
                            {"unit_seen", "2"},
                            {"enemy_fp_mul_0", "1.5"},
                            {"enemy_fp_mul_1", "1.25"},
                            {"enemy_hp_mul_0", "1"},
                            {"enemy_hp_mul_1", "1"}});
        host.xpTable = host.LoadTable<cUnitXPTable>(TableRow(
            "Green", "cUnitXP", "Level = 1\r\nMinXP = 0\r\nMaxStamina = 10\r\nDefenceModifier = 1\r\nDetectingModifier = 2\r\n"));
        host.activityTable = host.LoadTable<cUnitActivityTable>(
            TableRow("Idle", "cUnitActivity", "Activity = 0\r\nFirePowerModifier = 1\r\nDefenceModifier = 0.5\r\n"
                                              "DetectingModifier = 0.5\r\nVisibilityModifier = 0.75\r\n"));
        host.terrainTable = host.LoadTable<cTerrainTable>(
            TableRow("Open", "cTerrainTableEntry", "DisplayedName = \"Open\"\r\nID = 0\r\nDefenceModifier = 1\r\n") +
            TableRow("Marsh", "cTerrainTableEntry", "DisplayedName = \"Marsh\"\r\nID = 1\r\nDefenceModifier = 3\r\n"
                                                    "VisibleInRangeStanding = 60\r\nVisibleInRangeLaying = 30\r\n"));
        host.LoadWeaponTypes(TableRow("Rifle", "cWeaponType",
                                      "MinRange = 10\r\nMaxRange = 30\r\nFirePowerMin = 100\r\nFirePowerMax = 40\r\n"));
        // The source is a function, not an object, and it is held outside this scene, which is why
        // the destructor has to set it back to null.
        cTerrainTable::SetTerrainTypeMapSource(&Terrain);
        m_UnitPrototype.reset(static_cast<cUnit*>(cUnit::GetStaticClass()->CreateObject()));
        // Set before any clone is made, so AddSquad copies its units from a prototype that already
        // carries the modifier.
        ObjectCast<cUnitProps>(m_UnitPrototype->GetProps())->SetDetectingModifier(1);
        m_SquadPrototype.reset(static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject()));
    }
    ~cInfoTestScene()
    {
        // The squads go while the terrain source is still set. The pointers in game.squads dangle
        // from here on and must not be followed.
        m_Squads.clear();
        cTerrainTable::SetTerrainTypeMapSource(nullptr);
    }
    cInfoTestScene(const cInfoTestScene&) = delete;
    cInfoTestScene& operator=(const cInfoTestScene&) = delete;

    // A squad of that owner with members named "<name>0", "<name>1", ... at
    // the position, each with a rifle; the game double lists it.
    cSquad& AddSquad(const std::string& name, int owner, int members, const tVec3<float>& position)
    {
        // Held by a local owner until the squad is complete; it moves into m_Squads only at the
        // end.
        tSquadOf squad(static_cast<cSquad*>(m_SquadPrototype->Clone(&cEntity::kShareCompanions)));
        squad->SetName(name.c_str());
        squad->SetOwner(owner);
        squad->OnLinked();
        for (int m = 0; m < members; ++m)
        {
            auto* unit = static_cast<cUnit*>(m_UnitPrototype->Clone(&cEntity::kShareCompanions));
            unit->SetName((name + std::to_string(m)).c_str());
            unit->SetOwner(owner);
            unit->OnLinked();
            unit->SetPos(position);
            unit->GetStats()->InsertMaxHP(new cInt(40), -1);
            auto* weapon = new cWeapon;
            weapon->SetWeaponTypeName("Rifle");
            unit->InsertWeapon(weapon, -1);
            // The link is made by hand in both directions: the squad lists the unit here, and
            // SetSquad below gives the unit its way back.
            squad->InsertMember(unit, -1);
            unit->SetSquad(squad.get());
        }
        // The raw pointer has to be taken before the move empties the local owner. The reference
        // returned stays good when m_Squads grows, because only the owners move in memory and not
        // the squads.
        game.squads.push_back(squad.get());
        m_Squads.push_back(std::move(squad));
        return *game.squads.back();
    }

    // Declared first so that it is built before the game double, the prototypes and the squads,
    // and destroyed after them all.
    cEntityTestHost host;
    cInfoTestGame game;

private:
    static const cTerrainTypeMap* Terrain()
    {
        // A function-local static, so the pointer handed out outlives each scene.
        static const cInfoTestTerrain terrain;
        return &terrain;
    }

    tEntityOf<cUnit> m_UnitPrototype;
    tEntityOf<cSquad> m_SquadPrototype;
    std::vector<tSquadOf> m_Squads;
};
