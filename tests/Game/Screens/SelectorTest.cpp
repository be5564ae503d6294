// The world's selection and its ground marks, on a recording host: the
// selection rules and their events, groups, markers and flashes and their
// lifetimes, the image each disc takes by owner, posture and health, the
// vehicle corners, and the entity collection's removals.
#include "Game/Screens/Selector.h"
#include "ScreensFixture.h"

#include "Common/Reflection/Class.h"
#include "Common/Scene/Camera.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldCreator.h"
#include "Game/Entities/Unit.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/System/Exception.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/Texture.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ResetOnOwnTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// What the host answers about one entity.
struct cSelectorTestEntity
{
    // A default entity is none of the three kinds, so it takes a flag from Unit(), Squad() or a
    // test before the selector sees it as one. A vehicle in these tests is a unit with the vehicle
    // flag set on top.
    bool squad = false, unit = false, vehicle = false;
    std::vector<cNamedObject*> members;
    bool anyAlive = true, playerControl = true, hidden = false;
    tVec3<float> position = {0, 0, 0};
    float radius = 1.0f;
    // Owner 2 is the player's own side in these tests: the disc table below expects the Own images
    // for 2, the Enemy ones for 1, and a plain selection with no focus disc for 3.
    int owner = 2;
    // Entity() overwrites this with the number of entities made so far, so a value given by a test
    // is lost and ids start at 1.
    uint32_t id = 0;
    bool inView = true, dead = false, crawling = false;
    float health = 1.0f, sizeMultiplier = 1.0f;
    // Separate from hidden: the size test shrinks a selection disc by setting hidden, and a health
    // disc by clearing shown.
    bool shown = true;
    float direction = 0.0f;
};

// The values of one DrawQuad call, copied out so that a test can still read them after the call.
// halfSize is half the edge, which is why the expected sizes in the tests end in a factor of 0.5.
struct cRecordedQuad
{
    std::string image;
    float x, y, halfSize, angle, alpha;
    bool ownMaterial;
};

// Answers the selector's questions from a table the tests edit, and records what it asks for:
// images, acknowledgements and quads. Answers are looked up anew at each call, so a change made
// between two frames shows in the second.
class cSelectorTestHost : public iSelectorHost
{
public:
    // at() throws for an entity without an entry, so a question about an entity the fixture did
    // not register fails the test instead of getting default answers.
    const cSelectorTestEntity& Of(const cNamedObject& entity) const { return entities.at(&entity); }

    bool IsSquad(const cNamedObject& e) const override { return Of(e).squad; }
    bool IsUnit(const cNamedObject& e) const override { return Of(e).unit; }
    bool IsVehicle(const cNamedObject& e) const override { return Of(e).vehicle; }
    int GetMemberCount(const cNamedObject& squad) const override { return int(Of(squad).members.size()); }
    // The index is not checked: it has to lie below GetMemberCount().
    cNamedObject* GetMember(const cNamedObject& squad, int index) const override { return Of(squad).members[index]; }
    bool IsAnyMemberAlive(const cNamedObject& squad) const override { return Of(squad).anyAlive; }
    bool GetPlayerControlEnabled(const cNamedObject& squad) const override { return Of(squad).playerControl; }
    void PlayAcknowledgement(cNamedObject& squad) override { acknowledged.push_back(&squad); }
    bool IsHidden(const cNamedObject& e) const override { return Of(e).hidden; }
    tVec3<float> GetPosition(const cNamedObject& e) const override { return Of(e).position; }
    float GetRadius(const cNamedObject& e) const override { return Of(e).radius; }
    int GetOwner(const cNamedObject& e) const override { return Of(e).owner; }
    uint32_t GetIdentifier(const cNamedObject& e) const override { return Of(e).id; }
    bool IsInView(const cNamedObject& e) const override { return Of(e).inView; }
    bool IsDead(const cNamedObject& e) const override { return Of(e).dead; }
    bool IsCrawling(const cNamedObject& e) const override { return Of(e).crawling; }
    float GetHealthFraction(const cNamedObject& e) const override { return Of(e).health; }
    float GetSelectionSizeMultiplier(const cNamedObject& e) const override { return Of(e).sizeMultiplier; }
    bool IsShownToPlayer(const cNamedObject& e) const override { return Of(e).shown; }
    float GetDirection(const cNamedObject& e) const override { return Of(e).direction; }
    // The corners of a 4 by 6 rectangle around the position, in the order (-2, -3), (2, -3), (2,
    // 3), (-2, 3). They are not turned by the entity's direction; the vehicle test relies on this
    // order and on the corner distance of sqrt(13).
    cSelectorBody GetBody(const cNamedObject& e) const override
    {
        const tVec3<float> c = Of(e).position;
        return {c, {c + tVec3<float>{-2, -3, 0}, c + tVec3<float>{2, -3, 0}, c + tVec3<float>{2, 3, 0},
                    c + tVec3<float>{-2, 3, 0}}};
    }
    bool IsSquadPlayerControlEnabled() const override { return squadPlayerControl; }
    tVec3<float> GetCameraPosition() const override { return camera; }
    bool IsLevelRunning() const override { return levelRunning; }
    cTexture* LoadImage(const CString& fileName) override
    {
        loaded.push_back(fileName.GetString());
        // The host owns the textures. Growing the vector moves the owning pointers and not the
        // textures, so the addresses handed out earlier stay good until the host is destroyed.
        textures.push_back(std::make_unique<cTexture>());
        return textures.back().get();
    }
    // Counts the release and frees nothing; the texture itself goes with the host.
    void ReleaseImage(cTexture&) override { ++*released; }
    void DrawQuad(const cSelectorQuad& q) override
    {
        quads.push_back({q.image, q.x, q.y, q.halfSize, q.angle, q.alpha, q.material != nullptr});
    }

    // Keyed by address. A map keeps its elements in place as others are added, so a reference from
    // Answers() survives the making of further entities.
    std::map<const cNamedObject*, cSelectorTestEntity> entities;
    std::vector<cNamedObject*> acknowledged;
    std::vector<std::string> loaded;
    std::vector<std::unique_ptr<cTexture>> textures;
    // Outlives the host, which the selector deletes.
    std::shared_ptr<int> released = std::make_shared<int>(0);
    std::vector<cRecordedQuad> quads;
    bool squadPlayerControl = true;
    // 50 units above the origin, near enough for squads to be drawn; the squad test moves it to
    // 200 to pass the limit of 100.
    tVec3<float> camera = {0, 0, 50};
    bool levelRunning = true;
};

// Drives a selector over a real entity collection and a recording host. A test makes entities,
// calls the selector, moves time with Steps() and draws with Frame(). The selector hears of
// removals through the collection's events, and its own change events are counted in `changes`.
class SelectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Steps go on from wherever earlier tests left the clock.
        ResetOnOwnTime(VisualTimerServer);
        VisualTimerServer.Update();
        // Steps() counts on from this time, so the first step is 25 ms after the clock's present
        // value and the clock does not jump back.
        visualTime = VisualTimerServer.GetSourceTime();
        auto owned = std::make_unique<cSelectorTestHost>();
        // The plain pointer is taken before ownership moves into the selector. It is good for as
        // long as the selector lives.
        host = owned.get();
        selector = std::make_unique<cSelector>(std::move(owned), &collection.GetEvents());
        selector->GetEvents().AddEvent(MakeEvent(0, this, &SelectorTest::OnChanged));
        selector->GetEvents().Purge();
    }
    void TearDown() override
    {
        // The selector goes while the collection is still there, because it unbinds from the
        // collection's events as it is destroyed. `host` dangles from here on.
        selector.reset();
        VisualTimerServer.PurgeRemoved();
    }

    // Bound to the selector's events in SetUp(). Tests set the counter back to 0, or note its
    // value, before the calls they measure.
    void OnChanged() { ++changes; }

    // An entity in the collection with the host's answers.
    cNamedObject& Entity(const std::string& name, cSelectorTestEntity answers = {})
    {
        objects.push_back(std::make_unique<cNamedObject>());
        cNamedObject& object = *objects.back();
        object.SetName(name.c_str());
        // Taken after the push, so the first entity gets 1 and no two entities of a test share an
        // id.
        answers.id = uint32_t(objects.size());
        // The answers are in place before the entity joins the collection, so a question raised by
        // the joining itself would find its entry.
        host->entities[&object] = answers;
        collection.AddObject(&object);
        return object;
    }
    cNamedObject& Unit(const std::string& name, int owner = 2, tVec3<float> position = {0, 0, 0})
    {
        cSelectorTestEntity answers;
        answers.unit = true;
        answers.owner = owner;
        answers.position = position;
        return Entity(name, answers);
    }
    // The squad holds plain pointers to its members, which are made first and owned by `objects`.
    // The same member may stand in a squad twice, as the squad selection test does.
    cNamedObject& Squad(const std::string& name, std::vector<cNamedObject*> members)
    {
        cSelectorTestEntity answers;
        answers.squad = true;
        answers.members = std::move(members);
        return Entity(name, answers);
    }
    // Returns the live entry, so writing to it changes the host's next answer. Unlike Of(), it
    // makes a default entry for an entity it does not know.
    cSelectorTestEntity& Answers(const cNamedObject& entity) { return host->entities[&entity]; }

    // `count` steps of the visual timer's slot 19 (25 ms each).
    void Steps(int count)
    {
        // The timer is updated once for each 25 ms instead of once for the whole span, so
        // Steps(12) is 12 separate updates over 300 ms.
        for (int i = 0; i < count; ++i)
        {
            visualTime += 25;
            VisualTimerServer.SetSourceTime(visualTime);
            VisualTimerServer.Update();
        }
    }
    // Draws one frame and returns a copy of its quads alone, the earlier ones being cleared first.
    // Drawing is not a neutral look: each call turns the discs and can remove markers that have
    // run out, so two calls in a row may differ.
    std::vector<cRecordedQuad> Frame()
    {
        host->quads.clear();
        selector->Render();
        return host->quads;
    }
    std::vector<std::string> Images(const std::vector<cRecordedQuad>& quads)
    {
        std::vector<std::string> images;
        for (const cRecordedQuad& quad : quads)
            images.push_back(quad.image);
        return images;
    }

    // The bundled selection material.
    cDataRootGuard data{VANTREL_DATA_FOLDER};
    cNamedObjectCollection collection;
    std::vector<std::unique_ptr<cNamedObject>> objects;
    // Not owned; the selector deletes the host.
    cSelectorTestHost* host = nullptr;
    std::unique_ptr<cSelector> selector;
    int changes = 0;
    int32_t visualTime = 0;
};
} // namespace

TEST_F(SelectorTest, TheTwentySevenImagesLoadFromTheirFoldersAndAreLetGo)
{
    ASSERT_EQ(host->loaded.size(), 27u);
    EXPECT_EQ(host->loaded.front(), "gfx/interface/ingame/infodisc/damage_flash.dds");
    EXPECT_EQ(host->loaded[22], "gfx/interface/ingame/marker.tga") << "the ping lies outside the disc folder";
    EXPECT_EQ(host->loaded.back(), "gfx/interface/ingame/infodisc/enemyvehicleselection.dds");
    for (const char* name : {"OwnHPFullLying", "Marker", "FootPrint", "TrapMarker", "EnemyVehicleSelection"})
        EXPECT_NE(selector->FindImage(name), nullptr) << name;
    EXPECT_EQ(selector->FindImage("Nothing"), nullptr);
    // A second owner of the counter, so that it can still be read once the selector has taken the
    // host with it.
    const std::shared_ptr<int> released = host->released;
    selector.reset();
    EXPECT_EQ(*released, 27);
    EXPECT_FALSE(collection.GetEvents().HasEvent(kNamedObjectEvent)) << "the selector unbinds as it goes";
}

TEST_F(SelectorTest, SelectingKeepsOrderAndFiresOnceForEachChange)
{
    cNamedObject& a = Unit("A");
    cNamedObject& b = Unit("B");
    cNamedObject& c = Unit("C");
    selector->Select(&a);
    selector->Select(&a);
    EXPECT_EQ(selector->GetSelectionCount(), 1);
    EXPECT_EQ(changes, 1) << "a second select of the same entity is silent";
    selector->Select(&b);
    selector->Select(&c);
    selector->Deselect(&b);
    EXPECT_EQ(selector->GetSelected(0), &a);
    EXPECT_EQ(selector->GetSelected(1), &c);
    EXPECT_EQ(selector->GetSelected(2), nullptr);
    EXPECT_EQ(selector->GetSelected(-1), nullptr);
    // Three selects and one deselect that changed something; the repeated select of A added
    // nothing.
    EXPECT_EQ(changes, 4);
    selector->Deselect(&b);
    EXPECT_EQ(changes, 4) << "deselecting what is not selected is silent";

    selector->ToggleSelection(&a);
    EXPECT_FALSE(selector->IsSelected(&a));
    selector->ToggleSelection(&a);
    // The selection held C alone after A was toggled out, so A returns behind it at index 1 and
    // not at its old place 0.
    EXPECT_EQ(selector->GetSelected(1), &a) << "toggled back in at the end";
    selector->ClearSelection();
    EXPECT_EQ(selector->GetSelectionCount(), 0);
    // Counted from here on relative to this value, as the toggles and the clear above have fired
    // too.
    const int cleared = changes;
    selector->ClearSelection();
    EXPECT_EQ(changes, cleared) << "an empty selection clears silently";

    selector->SelectOnly(&b);
    EXPECT_EQ(changes, cleared + 1) << "nothing to clear: only the select fires";
    selector->SelectOnly(&c);
    // Replacing a selection fires twice, once for the clear and once for the select: with the
    // single event of the SelectOnly before, 1 + 2 makes 3.
    EXPECT_EQ(changes, cleared + 3);
    ASSERT_EQ(selector->GetSelectionCount(), 1);
    EXPECT_EQ(selector->GetSelected(0), &c);
}

TEST_F(SelectorTest, ASquadIsSelectedOnlyAliveShownAndUnderControlWithItsAcknowledgement)
{
    cNamedObject& member = Unit("Member");
    cNamedObject& fallen = Unit("Fallen");
    Answers(fallen).dead = true;
    struct cCase
    {
        const char* what;
        bool anyAlive, memberDead, hidden, playerControl, selected;
    };
    // Each refused row changes what the ready row has in one respect. In the third the host still
    // says that a member is alive, so the refusal shows that the selector also looks at the
    // members one by one.
    for (const cCase& c : {cCase{"ready", true, false, false, true, true},
                           {"status says none alive", false, false, false, true, false},
                           {"every member dead", true, true, false, true, false},
                           {"hidden", true, false, true, true, false},
                           {"player control off", true, false, false, false, false}})
    {
        // The first member is dead in every case, so the ready row also shows that a single living
        // member is enough; the second member decides whether there is one.
        cNamedObject& squad = Squad(c.what, {&fallen, c.memberDead ? &fallen : &member});
        Answers(squad).anyAlive = c.anyAlive;
        Answers(squad).hidden = c.hidden;
        Answers(squad).playerControl = c.playerControl;
        // The ready squad stays selected through the later cases. Both records start afresh so
        // that each case measures its own select alone.
        host->acknowledged.clear();
        changes = 0;
        selector->Select(&squad);
        EXPECT_EQ(selector->IsSelected(&squad), c.selected) << c.what;
        EXPECT_EQ(host->acknowledged.size(), c.selected ? 1u : 0u) << c.what;
        EXPECT_EQ(changes, c.selected ? 1 : 0) << c.what;
    }
    // Its other answers are the defaults, alive and under control, so the refusal comes from the
    // empty member list.
    cNamedObject& empty = Squad("empty", {});
    selector->Select(&empty);
    EXPECT_FALSE(selector->IsSelected(&empty)) << "no member is alive in a squad of none";
}

TEST_F(SelectorTest, RecallSkipsSquadsThatNoLongerQualifyAndKeepsThemInTheGroup)
{
    cNamedObject& member = Unit("Member");
    cNamedObject& squad = Squad("Squad", {&member});
    cNamedObject& unit = Unit("Loner");
    selector->Select(&squad);
    selector->Select(&unit);
    selector->StoreGroup(3);
    selector->ClearSelection();
    // Changed after the group was stored: whether a squad qualifies is asked at the recall, not
    // remembered from the time of storing.
    Answers(squad).anyAlive = false;
    selector->RecallGroup(3);
    ASSERT_EQ(selector->GetSelectionCount(), 1);
    EXPECT_EQ(selector->GetSelected(0), &unit);
    EXPECT_EQ(selector->GetGroup(3).count, 2) << "the dead squad stays stored";

    Answers(squad).anyAlive = true;
    selector->RecallGroup(3);
    // The loner was the one thing selected before this recall. The squad at index 0 shows that a
    // recall replaces the selection; adding to it would have put the squad behind the loner.
    EXPECT_EQ(selector->GetSelected(0), &squad) << "the group's order";

    // The values just outside each end of the range. Asking for such a group is allowed and gives
    // an empty one.
    for (int group : {-1, 11})
    {
        selector->StoreGroup(group);
        selector->RecallGroup(group);
        EXPECT_EQ(selector->GetGroup(group).count, 0) << group;
    }
    EXPECT_EQ(selector->GetSelectionCount(), 2) << "groups outside 0 to 10 do nothing";
    selector->StoreGroup(10);
    EXPECT_EQ(selector->GetGroup(10).count, 2) << "the scripts' group";
}

TEST_F(SelectorTest, AnEntityLeavingTheWorldLeavesSelectionFocusGroupsAndHealthDiscs)
{
    cNamedObject& unit = Unit("Unit");
    cNamedObject& other = Unit("Other");
    selector->Select(&unit);
    selector->Select(&other);
    selector->StoreGroup(0);
    selector->SetFocus(&unit);
    selector->AddHealthDisc(&unit);
    changes = 0;
    // One removal clears the entity from four places but fires a single change event, for the
    // selection.
    collection.RemoveObject(&unit);
    EXPECT_FALSE(selector->IsSelected(&unit));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(selector->GetFocus(), nullptr);
    EXPECT_EQ(selector->GetHealthDiscCount(), 0);
    // Emptied first, so that whatever is selected afterwards can have come from the group alone.
    selector->ClearSelection();
    selector->RecallGroup(0);
    ASSERT_EQ(selector->GetSelectionCount(), 1) << "a recall never yields the removed entity";
    EXPECT_EQ(selector->GetSelected(0), &other);

    collection.RemoveObject(&other);
    selector->SetFocus(&unit);
    EXPECT_EQ(selector->GetFocus(), &unit) << "a focus on another entity is kept by other removals";
}

TEST_F(SelectorTest, MarkersLiveByTheirFadeAndUnknownImagesRaiseTheMapsErrorAndAddNothing)
{
    // The flag tells a still marker (false) from an animated ping (true). The last argument is the
    // angle, which the frame below hands on unchanged for the still one.
    selector->AddMarker(1, 2, 0, false, "FootPrint", 0.5f);
    selector->AddMarker(3, 4, 0, true, "Marker", 0);
    try
    {
        // The image is looked up before anything is added: the count after the exception is still
        // the two markers from above.
        selector->AddMarker(0, 0, 0, true, "NoSuchImage", 0);
        ADD_FAILURE() << "an image the selector lacks raises";
    }
    catch (const cItemNotFoundException& missing)
    {
        EXPECT_EQ(Str(missing.GetMessage()), "Item 'NoSuchImage' not found int HashMap");
    }
    EXPECT_EQ(selector->GetMarkerCount(), 2);

    std::vector<cRecordedQuad> quads = Frame();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].image, "FootPrint");
    EXPECT_FLOAT_EQ(quads[0].angle, 0.5f);
    // The still marker comes to 1 * 2 * 2 / 3 * 0.5, about 0.67. The ping at fade 0 has 5 units
    // added to its radius of 1, so 6 in place of 1 gives 4.
    EXPECT_FLOAT_EQ(quads[0].halfSize, 1.0f * 2 * 2 / 3 * 0.5f) << "a still marker at full fade";
    // Full fade is 30 and opacity is fade times 8.49 with the fraction cut off: 254.7 becomes 254.
    EXPECT_EQ(quads[0].alpha, 254.0f);
    EXPECT_FLOAT_EQ(quads[1].halfSize, 6.0f * 2 * 2 / 3 * 0.5f) << "the ping starts large";
    EXPECT_EQ(quads[1].alpha, 0.0f);
    EXPECT_EQ(selector->GetMarkerCount(), 1) << "the still marker is drawn in one frame only";

    Steps(12);
    // Fade grows by 2 a step, so 12 steps give 24, one short of the limit. The cast is there
    // because GetFade() cannot be called on the const marker that GetMarker() returns.
    EXPECT_FLOAT_EQ(*const_cast<cSelector::cSelection*>(selector->GetMarker(0))->GetFade(), 24.0f);
    Frame();
    EXPECT_EQ(selector->GetMarkerCount(), 1);
    Steps(1);
    // The frame that finds the ping at its limit still draws it and then removes it, hence one
    // quad here and no marker on the next line.
    EXPECT_EQ(Frame().size(), 1u);
    EXPECT_EQ(selector->GetMarkerCount(), 0) << "gone once its fade reached 25";

    selector->AddDamageFlash(5, 6, 0);
    quads = Frame();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].image, "DamageFlash");
    // A new flash counts as fade 15: 15 / 6 * 2 * 0.4 * 0.5 gives a half size of 1. Its opacity
    // runs the other way round from a disc's, 255 - 127 = 128.
    EXPECT_FLOAT_EQ(quads[0].halfSize, 15.0f / 6 * 2 * 0.4f * 0.5f);
    EXPECT_EQ(quads[0].alpha, float(255 - int(15 * 8.49f))) << "fades out as it grows";
    Steps(19);
    Frame();
    EXPECT_EQ(selector->GetMarkerCount(), 1);
    Steps(1);
    Frame();
    EXPECT_EQ(selector->GetMarkerCount(), 0) << "the flash lasts 20 steps";
}

// Each case draws the selection, health and focus discs in separate frames, removing one before
// adding the next. Comparing the whole list of images therefore also proves that nothing else was
// drawn.
TEST_F(SelectorTest, DiscsTakeTheirImageByOwnerPostureAndHealth)
{
    struct cCase
    {
        int owner;
        bool crawling;
        float health;
        const char* selection;
        const char* healthDisc;
        const char* focus;
    };
    // The health values pin the bands: 1.0 is full, 0.66 and 0.5 are light, 0.33 and 0.2 serious.
    // Health changes the health disc alone; posture switches all three discs to their lying
    // images. Owner 3 shares the enemy's health images but has its own selection image.
    const cCase cases[] = {
        {2, false, 1.0f, "UnitSelection", "OwnHPFull", "OwnUnitFocus"},
        {2, true, 1.0f, "UnitSelectionLying", "OwnHPFullLying", "OwnUnitFocusLying"},
        {2, true, 0.5f, "UnitSelectionLying", "OwnHPLightLying", "OwnUnitFocusLying"},
        {2, true, 0.33f, "UnitSelectionLying", "OwnHPSeriousLying", "OwnUnitFocusLying"},
        {1, false, 0.66f, "EnemySelection", "EnemyHPLight", "EnemyUnitFocus"},
        {1, true, 0.2f, "EnemySelectionLying", "EnemyHPSeriousLying", "EnemyUnitFocusLying"},
        {3, false, 1.0f, "SimpleSelection", "EnemyHPFull", nullptr},
    };
    for (const cCase& c : cases)
    {
        cNamedObject& unit = Unit("Unit", c.owner);
        Answers(unit).crawling = c.crawling;
        Answers(unit).health = c.health;
        selector->ClearSelection();
        selector->Select(&unit);
        const std::string label = std::to_string(c.owner) + (c.crawling ? " lying " : " ") + std::to_string(c.health);
        EXPECT_EQ(Images(Frame()), std::vector<std::string>{c.selection}) << label;
        selector->ClearSelection();
        selector->AddHealthDisc(&unit);
        EXPECT_EQ(Images(Frame()), std::vector<std::string>{c.healthDisc}) << label;
        selector->RemoveHealthDisc(&unit);
        selector->SetFocus(&unit);
        // Stays empty for a row without a focus image, so the comparison then demands a frame with
        // no quads at all.
        std::vector<std::string> focus;
        if (c.focus)
            focus.push_back(c.focus);
        EXPECT_EQ(Images(Frame()), focus) << label;
        selector->SetFocus(nullptr);
    }
}

TEST_F(SelectorTest, SizesFollowFadeScaleAndTheUnitsState)
{
    cNamedObject& unit = Unit("Unit");
    Answers(unit).radius = 0.5f;
    Answers(unit).sizeMultiplier = 2.0f;
    selector->Select(&unit);
    // Radius 0.5 plus 5 for a disc at fade 0, times the selection scale of 2, times the unit's
    // multiplier of 2, halved: 11. At full fade the extra 5 is gone and 1 remains.
    EXPECT_FLOAT_EQ(Frame()[0].halfSize, (5 + 0.5f) * 2 * 2 * 0.5f) << "new disc: large, scaled, multiplied";
    Steps(15);
    EXPECT_FLOAT_EQ(Frame()[0].halfSize, 0.5f * 2 * 2 * 0.5f) << "settled after 15 steps";
    EXPECT_EQ(Frame()[0].alpha, float(int(30 * 8.49f)));
    Answers(unit).hidden = true;
    // A hidden unit's disc is still drawn, shrunk to an edge of 0.001, so the frame has a first
    // quad to read.
    EXPECT_FLOAT_EQ(Frame()[0].halfSize, 0.0005f);

    selector->ClearSelection();
    Answers(unit).hidden = false;
    Answers(unit).shown = false;
    selector->AddHealthDisc(&unit);
    EXPECT_FLOAT_EQ(Frame()[0].halfSize, 0.0005f) << "an unseen unit's health disc is all but gone";
    Answers(unit).shown = true;
    Steps(15);
    // The unit's multiplier of 2 still applies; what is missing is the selection scale, so the
    // result is 0.5 where the selection disc had 1.
    EXPECT_FLOAT_EQ(Frame()[0].halfSize, 0.5f * 2 * 0.5f) << "a health disc is not scaled";

    // Rotation turns with the frames and differs between entities.
    const float first = Frame()[0].angle;
    // This call draws the next frame, one turn of 1/45 radian on. No timer step lies between the
    // two, so the turning follows the frames drawn and not the time.
    EXPECT_NEAR(Frame()[0].angle - first, 1.0f / 45, 1e-4f);
    cNamedObject& other = Unit("Other");
    selector->AddHealthDisc(&other);
    const std::vector<cRecordedQuad> both = Frame();
    EXPECT_NE(both[0].angle, both[1].angle);
}

TEST_F(SelectorTest, ASquadsDiscIsDrawnUnderEachLivingMemberWhileALevelRuns)
{
    cNamedObject& first = Unit("First", 2, {1, 0, 0});
    cNamedObject& dead = Unit("Dead", 2, {2, 0, 0});
    cNamedObject& last = Unit("Last", 2, {3, 0, 0});
    Answers(dead).dead = true;
    cNamedObject& squad = Squad("Squad", {&first, &dead, &last});
    selector->Select(&squad);
    std::vector<cRecordedQuad> quads = Frame();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].x, 1.0f);
    EXPECT_EQ(quads[1].x, 3.0f);
    // The new disc's 5 extra units and the member's radius of 1 make 6, with a multiplier of 1 and
    // no selection scale: 3 after halving.
    EXPECT_FLOAT_EQ(quads[0].halfSize, 6.0f * 1 * 0.5f) << "members' discs are not scaled";
    host->levelRunning = false;
    EXPECT_EQ(Frame().size(), 3u) << "the editor shows the dead too";

    // About 197 to 199 units from the three members, all well past the limit; the camera used up
    // to here was some 50 away.
    host->camera = {200, 0, 0};
    EXPECT_EQ(Frame().size(), 0u) << "a selected squad 100 units away or more is not drawn";
}

TEST_F(SelectorTest, NothingIsDrawnWithoutPlayerControlOrWhenHiddenYetMarkersStillExpire)
{
    cNamedObject& unit = Unit("Unit");
    selector->Select(&unit);
    selector->AddMarker(0, 0, 0, false, "Marker", 0);
    selector->AddDamageFlash(0, 0, 0);
    host->squadPlayerControl = false;
    EXPECT_EQ(Frame().size(), 0u);
    // The flash is the one that remains: its life is measured in steps and no time has passed,
    // while the still marker ends with the frame even though nothing was drawn.
    EXPECT_EQ(selector->GetMarkerCount(), 1) << "the still marker expired undrawn";

    host->squadPlayerControl = true;
    Answers(unit).inView = false;
    EXPECT_EQ(Frame().size(), 1u) << "only the flash: the unit is out of view";

    selector->SetVisible(false);
    selector->AddMarker(0, 0, 0, false, "Marker", 0);
    EXPECT_EQ(Frame().size(), 0u);
    // The flash from above and the new still marker. With the selector invisible, the frame leaves
    // even a still marker in place.
    EXPECT_EQ(selector->GetMarkerCount(), 2) << "hidden, nothing expires";
    EXPECT_FALSE(selector->IsVisible());
}

TEST_F(SelectorTest, FocusSkipsVehiclesAndLargeSquadsAndStaysForTheSameEntity)
{
    cNamedObject& unit = Unit("Unit");
    cNamedObject& tank = Unit("Tank");
    Answers(tank).vehicle = true;
    cNamedObject& big = Unit("Big");
    Answers(big).radius = 4;
    // The squad's own radius is the default 1; it is its member's radius of 4 that makes it too
    // large for a focus disc.
    cNamedObject& bigSquad = Squad("BigSquad", {&big});
    cNamedObject& smallSquad = Squad("SmallSquad", {&unit});
    cNamedObject& noMembers = Squad("NoMembers", {});
    for (cNamedObject* none : {&tank, &bigSquad, &noMembers})
    {
        selector->SetFocus(none);
        EXPECT_EQ(selector->GetFocus(), nullptr) << none->GetName().GetString();
    }
    selector->SetFocus(&smallSquad);
    const cSelector::cSelection* disc = selector->GetFocusDisc();
    ASSERT_NE(disc, nullptr);
    // A focus disc begins at the full fade of 30, where a selection disc begins at 0 and needs 15
    // steps to get there.
    EXPECT_EQ(*const_cast<cSelector::cSelection*>(disc)->GetFade(), 30.0f) << "shown at once";
    selector->SetFocus(&smallSquad);
    // Comparing addresses shows that the disc was kept and not replaced by a new one for the same
    // entity.
    EXPECT_EQ(selector->GetFocusDisc(), disc) << "the same entity keeps its disc";
    selector->SetFocus(nullptr);
    EXPECT_EQ(selector->GetFocus(), nullptr);

    selector->AddHealthDisc(&tank);
    selector->AddHealthDisc(&big);
    EXPECT_EQ(selector->GetHealthDiscCount(), 0) << "no health disc under vehicles and large units";
}

TEST_F(SelectorTest, VehiclesGetFourCornersThatCloseInAsTheyFade)
{
    cNamedObject& tank = Unit("Tank", 1, {10, 20, 0});
    Answers(tank).vehicle = true;
    Answers(tank).direction = 0.0f;
    selector->Select(&tank);
    std::vector<cRecordedQuad> quads = Frame();
    ASSERT_EQ(quads.size(), 4u);
    // The direction of 0 less a quarter turn. The four corners then expect 0, -90, 90 and 180
    // degrees, in the order of the corners in GetBody().
    const float base = -float(M_PI / 2);
    const float angles[4] = {base + float(M_PI / 2), base, base + float(M_PI), base + float(3 * M_PI / 2)};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(quads[i].image, "EnemyVehicleSelection");
        EXPECT_FLOAT_EQ(quads[i].angle, angles[i]) << i;
        // A corner's size is fixed and takes nothing from the entity's radius; the fade shows in
        // its position and opacity instead.
        EXPECT_FLOAT_EQ(quads[i].halfSize, 0.5f);
        EXPECT_EQ(quads[i].alpha, 0.0f);
        EXPECT_TRUE(quads[i].ownMaterial);
    }
    // The first corner (-2, -3) from the centre: 5 units further out at fade 0.
    EXPECT_NEAR(quads[0].x, 10 - 2 - 5 * 2 / std::sqrt(13.0f), 1e-4f);
    // The corner itself is at (8, 17). Pushed 5 units along the line from the centre, it moves by
    // about 2.77 and 4.16, to (5.23, 12.84).
    EXPECT_NEAR(quads[0].y, 20 - 3 - 5 * 3 / std::sqrt(13.0f), 1e-4f);
    Steps(15);
    quads = Frame();
    EXPECT_FLOAT_EQ(quads[0].x, 8.0f) << "on the corner at full fade";
    EXPECT_FLOAT_EQ(quads[2].y, 23.0f);
    // Corners reach an opacity of 210 at full fade, where a disc reaches 254.
    EXPECT_EQ(quads[0].alpha, 210.0f);

    // The entity stays selected while its answers change. The next frame draws the corners for the
    // new owner and size, so shape and image are chosen at drawing and not at selecting.
    Answers(tank).vehicle = false;
    Answers(tank).radius = 4;
    Answers(tank).owner = 2;
    EXPECT_EQ(Frame()[0].image, "VehicleSelection") << "large units get corners too";
}

// The world's own selector in a running game: the game's host finds the
// unit, lays its disc on the ground through the device, and the frame's
// scene drawing draws it.
class WorldSelectorTest : public cScreensFixture
{
};

TEST_F(WorldSelectorTest, TheGameDrawsTheSelectedUnitsDiscOnTheGround)
{
    StartGame();
    cNewWorldCreator creator(33, 33);
    game->SetWorld(creator);
    game->StartGame();
    cWorld& world = *game->GetWorld();
    // The world hands out its selector under a more general type; the cast gives the test the
    // selection methods of cSelector and fails the assertion below if the world holds another
    // kind.
    auto* selector = dynamic_cast<cSelector*>(world.GetSelector());
    ASSERT_NE(selector, nullptr);
    auto* unit = static_cast<cUnit*>(cClass::FindClass("cUnit")->CreateObject());
    unit->SetName("Scout");
    unit->SetPos({10, 10, 0});
    world.GetEntities().AddObject(unit);
    selector->Select(unit);
    ASSERT_TRUE(selector->IsSelected(unit));
    // The eye is about 41 units from the unit and looks straight at it, so the unit is in view
    // when the disc is drawn.
    cCamera& camera = *world.GetScene()->GetCamera();
    camera.SetEye({10, 0, 40});
    camera.SetTarget({10, 10, 0});
    camera.Invalidate();

    // Drops the device calls made while the game started, so that the count below belongs to this
    // one Render().
    log->clear();
    selector->Render();
    EXPECT_EQ(Calls("DrawIndexedPrimitiveUP").size(), 1u) << "one ground quad under the unit";
    world.SetSquadPlayerControlEnabled(false);
    log->clear();
    selector->Render();
    EXPECT_TRUE(Calls("DrawIndexedPrimitiveUP").empty()) << "none in a cut-scene";

    // Taken out of the world before it is deleted: the removal is what makes the selector let go
    // of its pointer to the unit. The test made the unit and deletes it itself.
    world.GetEntities().RemoveObject(unit);
    EXPECT_EQ(selector->GetSelectionCount(), 0);
    delete unit;
}
