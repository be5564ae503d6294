/*
 * Exercises the root entity collection of a small test world, from filing and lookup through
 * removal to saving and loading. Entities placed through the test game are filed in the root and,
 * by kind, in child collections that must follow each rename and removal. Removing an entity only
 * unfiles it and leaves the test to delete it, whereas DestructAll ends the lives itself. Two
 * records tell the tests what happened out of sight: a static list of destructed names and the
 * lines posted while a cPostedLines exists.
 */
#include "Game/App/World/EntityCollection.h"

#include "Common/System/Exception.h"
#include "Game/App/RegistryTestSupport.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/WorldTestSupport.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
class EntityCollectionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        test.NewWorld(65, 65);
        // The list is static and outlives a test, so names left by an earlier one would break the
        // exact comparisons made here.
        cWorldTestEntity::s_Destructed.clear();
    }

    // Valid only once SetUp has made the world, which holds the collection.
    cRootEntityCollection& Root() const { return test.World().GetEntities(); }

    cWorldTestGame test;
};

// Names come in collection order, so comparing the result checks count and order as well as
// content.
std::vector<std::string> Names(const cEntityCollection& collection)
{
    std::vector<std::string> names;
    for (int i = 0; i < collection.GetCount(); ++i)
        names.push_back(Str(collection.GetAt(i)->GetName()));
    return names;
}
} // namespace

TEST_F(EntityCollectionTest, ChildrenFollowTheRootByKind)
{
    cWorldTestSquad& squad = test.Place<cWorldTestSquad>("Alpha");
    test.Place<cWorldTestWaypoint>("Point");
    test.Place<cWorldTestMusicArea>("Drums");
    test.Place<cWorldTestBeacon>("Light");
    test.Place<cWorldTestUnit>("Rifle");
    EXPECT_EQ(Names(Root().GetSquads()), std::vector<std::string>{"Alpha"});
    EXPECT_EQ(Names(Root().GetWaypoints()), std::vector<std::string>{"Point"});
    EXPECT_EQ(Names(Root().GetMusicAreas()), std::vector<std::string>{"Drums"});
    EXPECT_EQ(Names(Root().GetFOWBeacons()), std::vector<std::string>{"Light"});

    Root().Rename(&squad, "Bravo");
    EXPECT_EQ(Root().GetSquads().Find("Bravo"), &squad) << "a renamed squad is found under its new name";
    EXPECT_EQ(Root().GetSquads().Find("Alpha"), nullptr);

    // One removal has to clear the kind, identifier and model lookups alike. The squad itself
    // stays alive, which is why its id and model can still be used until the delete.
    Root().RemoveObject(&squad);
    EXPECT_EQ(Root().GetSquads().GetCount(), 0);
    EXPECT_EQ(Root().FindByID(squad.id), nullptr);
    EXPECT_EQ(Root().FindByModel(&squad.model), nullptr);
    delete &squad;

    // The pointers are copied first because the emptied collection can no longer hand them out for
    // deletion.
    std::vector<cNamedObject*> held;
    for (int i = 0; i < Root().GetCount(); ++i)
        held.push_back(Root().GetAt(i));
    Root().RemoveAll();
    EXPECT_EQ(Root().GetWaypoints().GetCount() + Root().GetMusicAreas().GetCount() + Root().GetFOWBeacons().GetCount(),
              0);
    // Alpha was deleted above and the list must still be empty: a plain delete adds no name, only
    // destruction does.
    EXPECT_TRUE(cWorldTestEntity::s_Destructed.empty()) << "the entities live on";
    for (cNamedObject* entity : held)
        delete entity;
}

TEST_F(EntityCollectionTest, EntitiesAreFoundByNameIdentifierAndEveryModelPart)
{
    cWorldTestGrass& grass = test.Place<cWorldTestGrass>("Meadow");
    cWorldTestUnit& unit = test.Place<cWorldTestUnit>("Rifle");
    // The address of each part is the key, so the loop must bind by reference; a copy would have
    // another address.
    for (const char& part : grass.parts)
        EXPECT_EQ(Root().FindByModel(&part), &grass);
    EXPECT_EQ(Root().FindByModel(&grass.model), nullptr) << "grass is filed under its parts, not a model";
    EXPECT_EQ(Root().FindByModel(&unit.model), &unit);
    EXPECT_EQ(Root().GetByID(unit.id), &unit);
    EXPECT_EQ(Root().GetEntity("Rifle"), &unit);

    // Each part's key must go with the grass, or a lookup would return a deleted entity.
    Root().RemoveObject(&grass);
    for (const char& part : grass.parts)
        EXPECT_EQ(Root().FindByModel(&part), nullptr);
    delete &grass;

    // GetByID throws for an unknown identifier, where FindByID returns null.
    EXPECT_THROW(Root().GetByID(999), cItemNotFoundException);
    // The root's remove-if-present is no quieter than its remove.
    cWorldTestUnit stranger;
    // Never placed in the root, so only its name can appear in the error.
    stranger.SetName("Nobody");
    const std::function<void()> removals[] = {
        [this] { Root().Remove("Nobody"); },
        [this] { Root().RemoveIfPresent("Nobody"); },
        [this, &stranger] { Root().RemoveObjectIfPresent(&stranger); },
    };
    for (const std::function<void()>& remove : removals)
    {
        try
        {
            remove();
            // Reached only when the removal returned without throwing.
            ADD_FAILURE() << "an absent name is an error";
        }
        catch (const cItemNotFoundException& error)
        {
            EXPECT_EQ(Str(error.GetMessage()), "Entity Nobody not found");
        }
    }
    EXPECT_EQ(Root().GetCount(), 1);
    EXPECT_EQ(Root().GetByID(unit.id), &unit) << "the entity held stays filed";
}

TEST_F(EntityCollectionTest, ADuplicateNameIsReportedAndBothAreKept)
{
    // Must exist before the entities are placed to catch the line. One line is expected, so the
    // first Rifle posts nothing.
    cPostedLines lines;
    test.Place<cWorldTestUnit>("Rifle");
    test.Place<cWorldTestUnit>("Rifle");
    EXPECT_EQ(Root().GetCount(), 2);
    EXPECT_EQ(lines.messages, std::vector<std::string>{"Rifle already exists in RootEntityCollection"});
}

TEST_F(EntityCollectionTest, UniqueNamesFollowTheLargestNumberAfterTheName)
{
    struct cCase
    {
        const char* base;
        std::vector<const char*> held;
        const char* expected;
    };
    // The result is the largest number read after the base name, plus one. In the first case
    // "Tank" and "Tanker" give 0, "Tank7" gives 7 and "Tank12x" gives 12, hence 13. With no
    // matching name the count starts at 1, even though the base name itself is free. An overlong
    // number stops at a fixed ceiling instead of overflowing, and negative ones never lower the
    // result below 1.
    const cCase cases[] = {
        {"Tank", {"Tank", "Tank7", "Tanker", "Tank12x"}, "Tank13"},
        {"Squad", {"Squad", "Squad3"}, "Squad4"},
        {"Squad", {"Tank"}, "Squad1"},
        {"Tank", {"Tank99999999999999999999999"}, "Tank1000000000000000001"},
        // The rest is read as C's atoi reads it: blanks, then a sign.
        {"Tank", {"Tank 5"}, "Tank6"},
        {"Tank", {"Tank\t\n +8", "Tank -20"}, "Tank9"},
        {"Tank", {"Tank- 4", "Tank+", "Tank -99999999999999999999999"}, "Tank1"},
    };
    for (const cCase& c : cases)
    {
        // Names held for the previous case would otherwise count in this one.
        Root().DestructAll();
        for (const char* name : c.held)
            test.Place<cWorldTestUnit>(name);
        cWorldTestUnit named;
        named.SetName(c.base);
        EXPECT_EQ(Str(cEntityCollection::MakeUniqueName(named, Root())), c.expected) << c.base;
    }
}

TEST_F(EntityCollectionTest, APickFindsTheFirstEntityHitInCollectionOrder)
{
    test.Place<cWorldTestUnit>("A");
    test.Place<cWorldTestUnit>("B");
    test.Place<cWorldTestUnit>("C");
    cWorldScene& scene = *test.World().GetScene();
    EXPECT_EQ(Root().PickAtScreenPos(scene, 10, 10), nullptr);
    // The hits are listed with C before B, yet B must be picked: the collection's order decides,
    // not the order of the hits.
    test.entities.hitByRay = {Root().GetAt(2), Root().GetAt(1)};
    EXPECT_EQ(Root().PickAtScreenPos(scene, 10, 10), Root().GetAt(1));
}

TEST_F(EntityCollectionTest, DestructAllEndsEveryLifeButThoseOfKeptClasses)
{
    test.Place<cWorldTestUnit>("A");
    cWorldTestKept& kept = test.Place<cWorldTestKept>("K");
    test.Place<cWorldTestSquad>("B");
    test.Place<cWorldTestUnit>("C");
    Root().DestructAll();
    // Sorted because the order of destruction is not part of what is checked.
    std::sort(cWorldTestEntity::s_Destructed.begin(), cWorldTestEntity::s_Destructed.end());
    EXPECT_EQ(cWorldTestEntity::s_Destructed, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Names(Root()), std::vector<std::string>{"K"});
    // K is still alive and filed, so the test takes it out and deletes it itself.
    Root().RemoveObject(&kept);
    delete &kept;
}

TEST_F(EntityCollectionTest, ASaveGameKeepsTheUnitsAndTheirSavedState)
{
    cWorldTestUnit& unit = test.Place<cWorldTestUnit>("Rifle", 2);
    unit.prototypeName = "Infantry";
    unit.health = 40;
    test.Place<cWorldTestBuilding>("Barn").prototypeName = "Shed";

    // The same two entities are saved in both modes: a save game writes the unit with its health,
    // a level writes both with their side but no health.
    Root().SaveToFile("game.entity", cRootEntityCollection::eSaveGame);
    const std::string game = test.tree.Read("game.entity");
    EXPECT_NE(game.find("[Rifle / Infantry]"), std::string::npos) << game;
    EXPECT_NE(game.find("Health = 40"), std::string::npos) << "a save game keeps the entity's state";
    EXPECT_EQ(game.find("Side"), std::string::npos) << "but not what the level holds";
    EXPECT_EQ(game.find("Barn"), std::string::npos) << "static entities are left to the level";

    Root().SaveToFile("level.entity", cRootEntityCollection::eLevel);
    const std::string level = test.tree.Read("level.entity");
    EXPECT_NE(level.find("[Barn / Shed]"), std::string::npos) << level;
    EXPECT_NE(level.find("Side = 2"), std::string::npos);
    EXPECT_EQ(level.find("Health"), std::string::npos);
    EXPECT_EQ(Root().GetSaveFilter().GetCount(), 0) << "the save-game filter lives only while saving";
}

TEST_F(EntityCollectionTest, LoadingReportsTheFilesErrorsInOneBoxAndKeepsWhatLoaded)
{
    // The prototype has to be loaded before the level, whose section headings name it after the
    // slash.
    test.tree.Write("inf/Prototypes/Infantry.inf", "[Infantry : cWorldTestUnit]\n{\nName = \"Infantry\"\n}\n");
    test.game->GetPrototypes()->LoadFolder("Inf\\Prototypes\\");
    // One sound entity, one repeating its name, and one whose prototype does not exist.
    test.tree.Write("level.entity", "[Rifle / Infantry]\n{\nPosition = \"1, 2, 3\"\n}\n"
                                    "[Rifle / Infantry]\n{\n}\n"
                                    "[Ghost / Nothing]\n{\n}\n");
    cPostedLines lines;
    std::vector<std::string> boxes;
    const tMessageBoxHandler previous = SetMessageBoxHandler([&](const char* text, const char* caption, unsigned) {
        boxes.push_back(std::string(caption) + ": " + text);
        return IDOK;
    });
    Root().LoadFromFile("level.entity", cRootEntityCollection::eLevel, true);
    // The handler refers to the local list of boxes, so it must not stay installed after this
    // test.
    SetMessageBoxHandler(previous);

    EXPECT_EQ(Root().GetCount(), 2) << "both Rifles are kept; the entity without a prototype is not made";
    ASSERT_EQ(lines.messages.size(), 2u);
    EXPECT_EQ(lines.messages[0], "Rifle already exists in RootEntityCollection");
    // Searching backwards from position 0 can match only at the start, so this checks a prefix and
    // leaves the rest of the line open.
    EXPECT_EQ(lines.messages[1].rfind("Nothing not found.", 0), 0u) << lines.messages[1];
    EXPECT_EQ(boxes, std::vector<std::string>{
                         "Vantrel editor: There were errors during load of entities. See the console window!"});
    // Only the first Rifle was given this position, so a lookup by a doubled name must return the
    // earlier entity.
    EXPECT_EQ(static_cast<cWorldTestEntity*>(Root().Get("Rifle"))->position, (tVec3<float>{1, 2, 3}));

    EXPECT_THROW(Root().LoadFromFile("missing.entity", cRootEntityCollection::eLevel, true), cException);
    EXPECT_EQ(Root().GetCount(), 2) << "a missing file changes nothing";
}
