// The in-game screen in the real game on a GUI file holding its controls,
// with squads of the game's own classes that a test adds to the world.
#pragma once

#include "Common/Prism/PrismButton.h"
#include "Common/Prism/PrismPopupMenu.h"
#include "Common/Prism/PrismText.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/Event.h"
#include "Common/Scene/Camera.h"
#include "Common/System/ManualClock.h"
#include "Game/AI/Knowledge.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldCreator.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Screens/InGameScreen.h"
#include "Game/Screens/MainViewport.h"

#include "Game/Entities/UnitServices.h"

#include "ScreensFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

// InGameSection() makes one toggle button for each name here, so a name added to this list gets
// its control without further edits.
inline constexpr const char* kCommandButtons[] = {
    "MOVE_Button",          "HIDE_Button",        "FIRE_Button",          "FIRE_MULTIPLE_Button",
    "STOP_Button",          "FIRE_SECONDARY_Button", "GUARD_Button",      "ASSAULT_Button",
    "FORMATION_Button",     "PLACE_CLAYMORE_Button", "DETONATE_CLAYMORE_Button", "REQUEST_SMOKE_Button",
    "FIRE_ILLUMINATION_Button", "REQUEST_AIR_STRIKE_Button", "REQUEST_ARTILLERY_Button", "REMOVE_TRAP_Button",
    "THROW_SATCHEL_Button", "THROW_GRENADE_Button", "THROW_SMOKE_GRENADE_Button", "HEAL_Button",
    "MOUNT_Button",         "UNMOUNT_Button",
};
// The same cell stands as plain text in InGameSection(): "430, 420" for the origin and "40, 34"
// for the size. Change both together, or places worked out from these constants no longer match
// the controls.
inline constexpr float kCellX = 430, kCellY = 420, kCellW = 40, kCellH = 34;

// The in-game section: the panel's grid starts where "MOVE_Button" stands;
// every other button starts elsewhere, so that a test sees it moved.
inline std::string InGameSection()
{
    // The section's opening brace is written here and its closing one only in the return
    // statement, so everything appended in between lands inside the in-game section.
    std::string text = "[InGameScreen]\n{\n"
                       "[Background] { type = \"Button\" TwoDArea = 0, 0, 800, 600 }\n"
                       "[SquadName] { type = \"Text\" TwoDArea = 10, 400, 200, 20 }\n"
                       "[PausedText] { type = \"Text\" TwoDArea = 300, 10, 200, 20 Text = \"PAUSED\" }\n"
                       "[AirStrikeText] { type = \"Text\" TwoDArea = 300, 40, 200, 20 }\n"
                       "[TimeText] { type = \"Text\" TwoDArea = 730, 5, 60, 20 }\n"
                       "[FormationSelectorMenu] { type = \"PopupMenu\" TwoDArea = 0, 0, 100, 20 }\n"
                       "[MessagePopupText] { type = \"Text\" TwoDArea = 100, 100, 600, 20 Visible = 0 }\n"
                       "[MOVEMENT_STYLE_Button] { type = \"Button\" TwoDArea = 380, 420, 40, 34 "
                       "ControlGroup = \"BottomPanel\" }\n";
    // All the command buttons share one size; only MOVE_Button gets the grid's origin, and the
    // others are put at 0, 0.
    for (const char* name : kCommandButtons)
    {
        const bool origin = std::string(name) == "MOVE_Button";
        text += std::string("[") + name + "] { type = \"ToggleButton\" TwoDArea = " +
                (origin ? "430, 420" : "0, 0") + ", 40, 34 }\n";
    }
    for (int i = 1; i <= 10; ++i)
    {
        // Icon and member names carry two digits, "01" to "10", while SpecAmmo and the shortcut
        // names take the bare number, "1" to "10".
        const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        text += "[SpecAmmo" + std::to_string(i) + "] { type = \"Text\" TwoDArea = 0, 0, 20, 10 }\n";
        text += "[SquadIcon" + n + "Button] { type = \"Button\" TwoDArea = " + std::to_string(i * 50) +
                ", 0, 48, 48 }\n";
        // The key is 48 + i % 10: slot 1 gives 49, slot 9 gives 57 and slot 10 wraps to 48, the
        // character codes of the digits 1 to 9 and then 0. Each of the ten slots so has a key of
        // its own.
        text += "shortcut = \"SelectSquad" + std::to_string(i) + "\", " + std::to_string(48 + i % 10) + "\n";
        text += "shortcut = \"AddSelectSquad" + std::to_string(i) + "\", 16, " + std::to_string(48 + i % 10) + "\n";
        // Slots stand 50 apart and are 48 wide, which leaves a gap of 2: slot 1 starts at x = 50
        // and slot 2 at 100. The squad and enemy icons of a slot share this x.
        const std::string x = std::to_string(i * 50), pos = " Pos = " + x + ", 0 ";
        text += "[SquadIcon" + n + "Image] { type = \"Image\"" + pos + "}\n";
        text += "[SquadIcon" + n + "Progress] { type = \"ProgressBar\" TwoDArea = " + x + ", 50, 48, 4 }\n";
        text += "[SquadIconSelection" + n + "] { type = \"Image\"" + pos + "}\n";
        text += "[EnemyIcon" + n + "Button] { type = \"Button\" TwoDArea = " + x + ", 60, 48, 48 }\n";
        text += "[EnemyIcon" + n + "Image] { type = \"Image\" Pos = " + x + ", 60 }\n";
        text += "[EnemyIcon" + n + "Count] { type = \"Text\" TwoDArea = " + x + ", 100, 20, 10 }\n";
        // The first picture has no name of its own and the other three are named by state. The
        // icon tests read the unnamed one back as "Default", so it has to stay apart from the
        // named ones.
        text += "[Member" + n + "State] { type = \"Image\" Pos = " + x + ", 500 Filename = \"m.tga\" "
                "Filename = \"d.tga\", \"Damaged\" Filename = \"s.tga\", \"Severe\" Filename = \"x.tga\", \"Dead\" }\n";
    }
    text += "[SquadIconHighLight] { type = \"Image\" Pos = 0, 0 }\n"
            "[SquadHPProgressBar] { type = \"ProgressBar\" TwoDArea = 10, 560, 100, 8 }\n"
            "[SquadStaminaProgressBar] { type = \"ProgressBar\" TwoDArea = 10, 570, 100, 8 }\n"
            "[HeadButton] { type = \"Button\" TwoDArea = 10, 450, 48, 48 }\n"
            "[VantrelLogo] { type = \"Image\" Pos = 6, 460 }\n"
            "[Ikon] { type = \"Image\" Pos = 6, 460 Visible = 0 }\n"
            "[SquadInfoModel] { type = \"Model\" }\n";
    return text + "}\n";
}

// Squad prototypes of the game's data, each with the name its squads go
// by, and the one formation a placed squad takes up.
inline constexpr const char* kInGameSquadPrototypes =
    "[AlphaSquads : cSquad]\n{\nDisplayedName = \"Alpha squad\"\n}\n"
    "[BravoSquads : cSquad]\n{\nDisplayedName = \"Bravo squad\"\n}\n";
// The formation "Line" has a single position at the origin, enough for the one member Enlist()
// gives a squad.
inline constexpr const char* kInGameFormations =
    "[: cFormations]\n{\n[Formations *]\n{\n[: cFormation]\n{\nName = Line\n[Positions *]\n{\n"
    "[: cFormationPosition]\n{\nPosition = \"0,0,0\"\n}\n}\n}\n}\n}\n";

// Swaps the in-game section of the shared GUI text for the one built above and keeps the rest. The
// text must hold [InGameScreen] with [BackgroundScreen] after it, because everything from the
// first heading up to the second is cut out; a section placed between them would vanish too.
inline std::string InGameGuiFile()
{
    std::string text = kScreensGuiFile;
    const size_t start = text.find("[InGameScreen]");
    const size_t end = text.find("[BackgroundScreen]");
    return text.replace(start, end - start, InGameSection());
}

class cInGameFixture : public cScreensFixture
{
protected:
    // The files are all written before PlayNewWorld() starts the game that reads them.
    // WriteGameData() comes after the fixture's own files, so an override can replace any of them,
    // and GuiFile() is virtual for the same purpose.
    void SetUp() override
    {
        cScreensFixture::SetUp();
        WriteFile("inf/prism/prism.inf", GuiFile());
        WriteFile("inf/Prototypes/InGameSquads.inf", kInGameSquadPrototypes);
        WriteFile("inf/Gamelogic/Formations.inf", kInGameFormations);
        WriteGameData();
        gameEntities = true;
        PlayNewWorld();
    }

    // A new game object playing an empty world of 65 x 65 (with the
    // program's default settings unless others are given).
    void PlayNewWorld(const char* programInf = nullptr)
    {
        // Null takes the StartGame() without arguments; otherwise the text is handed over as the
        // program's settings, such as a [Default] block with EditorMode = 1.
        if (programInf)
            StartGame(programInf);
        else
            StartGame();
        Screen("LegalScreen").Deactivate();
        // The local side and the world are both in place before StartGame() begins play; keep that
        // order. Squads added with the default owner then belong to the local side.
        game->SetLocalSide(kOwn);
        cNewWorldCreator creator(65, 65);
        game->SetWorld(creator);
        game->StartGame();
    }

    virtual std::string GuiFile() const { return InGameGuiFile(); }
    // Files written over the start-up data before the game reads them.
    virtual void WriteGameData() {}

    cInGameScreen& InGame() { return Dialog<cInGameScreen>(); }
    cMainViewport& View() { return Dialog<cMainViewport>(); }
    cWorld& World() { return *game->GetWorld(); }
    cWorldSelector& Selector() { return *World().GetSelector(); }

    // A squad of the side, commandable, with a living enabled member, that
    // knows exactly the skill's commands; made alone, linked to no prototype.
    cSquad& AddSquad(const char* name, int owner = kOwn, int order = 0, const char* skill = "MOVE|STOP")
    {
        // The new squad comes from the class's own factory and not from a prototype, so its
        // displayed name is whatever the test gives it.
        return Enlist(*static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject()), name, owner, order, skill);
    }
    // The same squad placed from a prototype of the game's, as the editor
    // places one: a clone linked to its prototype.
    cSquad& PlaceSquad(const char* prototype, const char* name, int owner = kOwn, int order = 0)
    {
        // The name must be one the prototype collection knows, such as "AlphaSquads" from the text
        // written in SetUp().
        const auto* origin = ObjectCast<cSquad>(game->GetPrototypes()->Find(prototype));
        EXPECT_NE(origin, nullptr) << prototype;
        auto* squad = static_cast<cSquad*>(origin->Clone(&cEntity::kShareCompanions));
        return Enlist(*squad, name, owner, order, "MOVE|STOP");
    }
    // The common end of AddSquad() and PlaceSquad(): it takes a bare squad, puts it into the
    // world, gives it one member and makes it ready for commands. Both ways of making a squad
    // therefore differ only in where the object comes from.
    cSquad& Enlist(cSquad& squad, const char* name, int owner, int order, const char* skill)
    {
        squad.SetName(name);
        squad.SetOwner(owner);
        squad.SetOrder(order);
        // Squads line up along x so that no two share a place: the first stands at 10, the second
        // at 15, the third at 20, all at y = 20. Tests that compare camera targets with squad
        // positions rely on the difference.
        squad.SetPos({float(10 + 5 * squadCount++), 20, 0});
        World().GetEntities().AddObject(&squad);
        // The member enters the world before it joins, and takes its name from the squad: "Alpha"
        // gets "Alpha_member".
        auto* unit = static_cast<cUnit*>(cUnit::GetStaticClass()->CreateObject());
        unit->SetName(squad.GetName() + "_member");
        World().GetEntities().AddObject(unit);
        squad.JoinMember(*unit);
        // The owner is set a second time because the first call ran while the squad was still
        // empty.
        squad.SetOwner(owner);
        squad.RefreshHided();
        squad.SetStatus(cSquadStatusEnum::eSomeMemberEnabled);
        // The skill lists command names joined by "|", as in "MOVE|FIRE".
        squad.GetKnowledge()->SetSkill(skill);
        return squad;
    }
    // Index 0 is the unit Enlist() joined, so the squad must still have it.
    static cUnit& MemberOf(const cSquad& squad) { return *squad.GetMember(0); }

    // Returns a copy of the pointers, so a test can keep the list while the selection changes; the
    // objects still belong to the world.
    std::vector<cNamedObject*> Selected()
    {
        const tArray<cNamedObject*>& list = Selector().GetSelected();
        return {list.data, list.data + list.count};
    }
    cPrismControl& Panel(const char* name) { return Control("InGameScreen", name); }
    // The top left corner of the control's first area, which for a command button can be compared
    // with the kCell constants.
    tVec2 Place(const char* name)
    {
        const cPrism2dAreas::cRect& area = Panel(name).GetAreas().GetArea(0);
        return {area.x, area.y};
    }
    // Counts the holder's events for this key whose callback belongs to the target. An event
    // marked as removed may still be in the list, so it is passed over; each match adds 1.
    int Bindings(cEventHolder& holder, int key, const void* target)
    {
        int count = 0;
        for (int i = 0; i < holder.GetEvents().count; ++i)
        {
            const cEvent* event = holder.GetEvents()[i];
            count += !event->IsRemoved() && event->GetKey() == key && event->GetCallBack()->GetTarget() == target;
        }
        return count;
    }
    // The projection of a squad into the GUI space.
    tVec2 OnScreen(const cSquad& squad)
    {
        // The result holds for the scene camera as it stands now; project again after the camera
        // moves.
        tVec2 at{};
        EXPECT_TRUE(cCamera::ProjectToScreen(squad.GetPos(), *World().GetScene()->GetCamera(), at, true));
        return at;
    }
    // The cursor moves while the button is down, and the Update() in between lets the screen see
    // the new place before the release. Without it the press and the release would follow each
    // other with no refresh at the far end.
    void Drag(tVec2 from, tVec2 to)
    {
        s_Cursor = {from.x, from.y};
        InGame().OnViewLeftButtonDown();
        s_Cursor = {to.x, to.y};
        InGame().Update(cInGameScreen::kRefreshSlot);
        InGame().OnViewLeftButtonUp();
    }

    // PlayNewWorld() makes this the local side, and it is the default owner of new squads.
    static constexpr int kOwn = 2;
    static constexpr int kEnemy = 1;
    // Only moves the next squad along x. A test that plays a second world can set it back to 0 to
    // start at x = 10 again.
    int squadCount = 0;
};

// A map of bytes, one a world unit, all of one value until a test sets one.
class cInGameByteMap : public cWorldTerrainMap
{
public:
    // Holds columns * rows cells, so a 65 x 65 world gets 4225 of them, all at the given value.
    cInGameByteMap(int columns, int rows, int value) : columns(columns), rows(rows), cells(size_t(columns * rows), value) {}
    int GetColumns() const override { return columns; }
    int GetRows() const override { return rows; }
    float GetCellWidth() const override { return 1; }
    float GetCellHeight() const override { return 1; }
    float GetScale() const override { return 1; }
    float GetOffset() const override { return 0; }
    // Cells lie row by row: column 12 of row 7 in a map 65 wide is cell 7 * 65 + 12 = 467. The
    // column and row must lie inside the map, since no range is checked here or in SetCell().
    int GetCell(int column, int row) const override { return cells[size_t(row * columns + column)]; }
    void SetCell(int column, int row, int value) override { cells[size_t(row * columns + column)] = value; }
    // Does not blend neighbours: 12.9, 7.2 reads cell 12, 7, so a value set by a test comes back
    // exactly and stops at the cell's edge.
    float GetInterpolatedValue(float x, float y) const override { return float(GetCell(int(x), int(y))); }

    int columns, rows;
    std::vector<int> cells;
};

class cInGameMaps : public cStandInTerrainMaps
{
public:
    cInGameMaps(float width, float length) : cStandInTerrainMaps(width, length)
    {
        // Both maps start at 255, which the icon tests use for explored ground in view; a test
        // lowers the cells it wants fogged. One cell covers one world unit, so the sizes come
        // straight from the world's.
        for (const char* name : {"FOWMap", "StaticFOWMap"})
            maps[name] = std::make_unique<cInGameByteMap>(int(width), int(length), 255);
    }
    // Only the two fog maps are found; any other name gives null. The pointer stays owned by this
    // object.
    cWorldTerrainMap* FindMap(const CString& name) override
    {
        const auto found = maps.find(Str(name));
        return found != maps.end() ? found->second.get() : nullptr;
    }
    std::map<std::string, std::unique_ptr<cInGameByteMap>> maps;
};

// Every unit is seen by the sides a test names.
class cInGameSight : public iSight
{
public:
    // The unit itself does not matter: with seenBy = {2}, side 2 sees each unit, friend or enemy,
    // and side 1 sees none.
    bool IsSeenBySide(const cUnit&, int side) const override { return seenBy.count(side) > 0; }
    bool IsSeenByAnySide(const cUnit&) const override { return !seenBy.empty(); }
    // Neither unit is looked at: once a test names one side, this holds for any pair, whichever
    // side the observer is on.
    bool Sees(const cUnit&, const cUnit&) const override { return !seenBy.empty(); }
    // Lines of sight are open even when seenBy is empty, so terrain never hides a target and
    // seenBy alone decides who is seen.
    bool HasLineOfSightToPoint(const cEntity&, float, float, float, int, float) const override { return true; }
    bool HasLineOfSightBetween(const cEntity&, const cEntity&, int, float) const override { return true; }
    bool HasSightRecord(const cUnit&, const cUnit&) override { return !seenBy.empty(); }

    // Empty at the start, so enemies stay unseen until a test names a side.
    std::set<int> seenBy;
};

class cInGameEntities : public cGameEntities
{
public:
    // The method is const but must return a sight that can be changed; the cast is sound because
    // the entities object in the services is not const.
    iSight* GetSight() const override { return const_cast<cInGameSight*>(&sight); }
    cInGameSight sight;
};

// The game's entity kinds as the entities' own host, as in the game, with
// the fog maps and a sight the test sets.
class cInGameWorldServices : public cStandInWorldServices
{
public:
    // Installs its own entities as the global identity and host, keeping what each setter returns,
    // the one in place before. While this object lives, entity code that asks the globals reaches
    // the sight the test controls.
    cInGameWorldServices()
        : previousIdentity(SetEntityIdentity(&entities)), previousHost(SetEntityHost(&entities))
    {
    }
    ~cInGameWorldServices() override
    {
        // Puts the globals back in the reverse order. The body runs before the members are
        // destroyed, so the globals let go of entities while it still exists.
        SetEntityHost(previousHost);
        SetEntityIdentity(previousIdentity);
    }
    cWorldEntities& GetEntities() override { return entities; }
    // The type made here is what Map() in the fixture below casts to, so the two must change
    // together.
    std::unique_ptr<cWorldTerrainMaps> CreateTerrainMaps(float width, float length) override
    {
        return std::make_unique<cInGameMaps>(width, length);
    }

    // Must stay declared before the two saved pointers: members are built in this order, and the
    // setters that fill those pointers are handed the address of entities.
    cInGameEntities entities;
    const cEntityIdentity* previousIdentity;
    cEntityHost* previousHost;
};

class cInGameWorldFixture : public cInGameFixture
{
protected:
    // The caller owns the services; the fixture only keeps a plain pointer to the latest ones so
    // that Sight() can reach them. It is valid as long as that owner keeps them.
    std::unique_ptr<cWorldServiceFactory> MakeWorldServices() override
    {
        auto made = std::make_unique<cInGameWorldServices>();
        services = made.get();
        return made;
    }
    // The name must be "FOWMap" or "StaticFOWMap": the lookup would add an empty entry for another
    // name, and there would be no map to refer to.
    cInGameByteMap& Map(const char* name) { return *static_cast<cInGameMaps*>(World().GetTerrainMaps())->maps[name]; }
    cInGameSight& Sight() { return services->entities.sight; }

    cInGameWorldServices* services = nullptr;
};
