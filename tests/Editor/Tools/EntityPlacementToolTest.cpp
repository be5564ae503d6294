// The placement tool over a host double: a click places a copy of the
// current prototype at the picked ground point (snapped to the cell's
// middle), refuses classes that are not placeable (every unit kind), and
// places nothing while the right button is down, off the ground or without
// a prototype.
#include "Editor/Tools/EntityPlacementTool.h"

#include "Common/Reflection/Class.h"
#include "Common/System/Exception.h"
#include "Game/Entities/Entity.h"
#include "LandscapeTestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Stands in for the editor around the tool: it supplies the prototype, the snap switch, heights
// and names, and keeps the placed entities and messages for the tests to read. The picked ground
// point comes from pick, which the tests set before they click.
class EntityPlacementToolTest : public testing::Test, public cEntityPlacementHost
{
protected:
    EntityPlacementToolTest()
    {
        prototype = static_cast<cEntity*>(cClass::FindClass("cEntity")->CreateObject());
        prototype->SetName("Crate");
    }
    // The placed copies link to the prototype, so they are ended first.
    ~EntityPlacementToolTest() override
    {
        for (cEntity* entity : placed)
            entity->Destruct();
        prototype->Destruct();
    }

    cEntity& GetCurrentPrototype() override
    {
        // The function returns a reference and cannot answer "none", so a missing choice has to
        // leave as an exception. current starts null, so a test picks a prototype before it can
        // place one.
        if (!current)
            throw cUserError("No item selected!");
        return *current;
    }
    void ShowListBars(bool show) override { barsShown = show; }
    void ClearBrush() override { ++brushClears; }
    bool IsSnapOn() override { return snap; }
    // A slope in which x and y weigh differently, so the resulting height tells where it was
    // sampled.
    float SampleHeightMap(float x, float y) override { return x + 10 * y; }
    CString MakeUniqueName(const cEntity& entity) override
    {
        CString name;
        // Numbers the copy by how many were placed before it. Two clicks get different names
        // because OnPlaced has recorded the first by the time the second is named.
        name.Format("%s%d", entity.GetName().GetString(), int(placed.size()));
        return name;
    }
    void ShowMessage(const char* text) override { messages.emplace_back(text); }
    // The fixture takes the entity over from the tool here and ends it in its destructor.
    void OnPlaced(cEntity& entity) override { placed.push_back(&entity); }

    cEntity* prototype;
    cEntity* current = nullptr;
    bool snap = false;
    bool barsShown = false;
    int brushClears = 0;
    std::vector<cEntity*> placed;
    std::vector<std::string> messages;
    cHandPick pick;
    // Declared last, so the members it may reach through the host are built before it and outlive
    // it.
    cEntityPlacementTool tool{*this};
};
} // namespace

TEST_F(EntityPlacementToolTest, AClickPlacesACopyAtThePickedPointSnappedOnTheGround)
{
    tool.Activate();
    EXPECT_TRUE(barsShown);
    EXPECT_EQ(brushClears, 1) << "no terrain brush while placing";
    current = prototype;
    // The picked z of 99 is there to be ignored, since the height has to come from the height map.
    pick.point = {3.2f, 7.9f, 99};
    snap = true;
    tool.OnLButtonDown(0, 10, 10);
    ASSERT_EQ(placed.size(), 1u);
    // 3.2 lies in cell 3 and 7.9 in cell 7, so the middles are 3.5 and 7.5.
    EXPECT_EQ(placed[0]->GetPos().x, 3.5f);
    EXPECT_EQ(placed[0]->GetPos().y, 7.5f);
    // The height is sampled at the snapped point: 3.5 + 10 * 7.5 = 78.5. At the raw point it would
    // be 3.2 + 79 = 82.2.
    EXPECT_EQ(placed[0]->GetPos().z, 3.5f + 75.0f) << "on the height map there";
    EXPECT_EQ(placed[0]->GetPrototype(), prototype);

    snap = false;
    tool.OnLButtonDown(0, 10, 10);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_FLOAT_EQ(placed[1]->GetPos().x, 3.2f);
    EXPECT_NE(placed[0]->GetName(), placed[1]->GetName()) << "two placements, two names";
    tool.Deactivate();
    EXPECT_FALSE(barsShown);
}

TEST_F(EntityPlacementToolTest, NothingIsPlacedWithoutPrototypeGroundOrWithTheRightButtonOrForAnyUnitKind)
{
    // The tool lets the host's exception through to its caller instead of swallowing it.
    EXPECT_THROW(tool.OnLButtonDown(0, 1, 1), cUserError) << "no current prototype";
    current = prototype;
    // With the prototype set and the pick on the ground, the right button is the one thing that
    // stops this click.
    tool.OnLButtonDown(cEntityPlacementTool::kRightButtonFlag | 1, 1, 1);
    pick.onGround = false;
    tool.OnLButtonDown(0, 1, 1);
    tool.OnLButtonUp(0, 1, 1);
    // One check covers the three clicks above and the button release, since none of them may place
    // anything.
    EXPECT_TRUE(placed.empty());

    pick.onGround = true;
    // A unit of any kind comes only with its squad.
    for (const char* kind : {"cUnit", "cSoldier", "cHeavySoldier", "cTank", "cHelicopter", "cCannon"})
    {
        SCOPED_TRACE(kind);
        // Emptied for each kind, so the exact comparison below also proves that a refusal shows
        // its message once.
        messages.clear();
        auto* unit = static_cast<cEntity*>(cClass::FindClass(kind)->CreateObject());
        unit->SetName("Lone");
        current = unit;
        tool.OnLButtonDown(0, 1, 1);
        EXPECT_TRUE(placed.empty());
        EXPECT_EQ(messages, (std::vector<std::string>{"Cannot place this type of entity."}));
        // The test made this unit itself and it was never placed, so the fixture's destructor
        // would not end it.
        unit->Destruct();
    }
}
