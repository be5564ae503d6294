// The program in its editor form on a copy of the bundled tree, as a level
// designer places entities with the placement tool. A tank or a soldier is
// not placed on his own: each click shows a box under the program's title
// and the level's entities stay as they were, while a squad of tanks comes
// with its tank. A squad whose member prototype the copy lacks starts
// without that member, told once in the "Vantrel" box for every squad of
// the kind.
#include "Game/App/World/EntityCollection.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"

// Last: wx's headers define names of ours as macros.
#include "Editor/Windows/Gui/EditorAppTest.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
class PlacementFaultsAppTest : public EditorAppTest
{
protected:
    // The demo level opened on a copy of the bundled tree that `damage`
    // changes first, the prototype list shown and the ground in view.
    void StartOnTheDemo(const std::function<void()>& damage = {})
    {
        MakeReadBackApp("", true);
        CopyDataTreeInEditorForm();
        if (damage)
            damage();
        ASSERT_TRUE(app->InitInstance());
        app->SetActive(true);
        world = cGame::Existing()->GetWorld();
        ASSERT_NE(world, nullptr);
        ASSERT_TRUE(RunFrames(2));
        ASSERT_TRUE(GroundAtMiddle(*world, spot));
        auto* editor = dynamic_cast<cEditorWindows*>(Frame()->GetEditorWindows());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(Frame()->RunCommand(cEditorWindows::kPrototypeListCommand));
        ASSERT_TRUE(WaitForRefill(editor->GetPrototypeList()));
        ASSERT_TRUE(boxes.empty()) << boxes.front();
    }

    cEditorWindows& EditorWindows() const { return *dynamic_cast<cEditorWindows*>(Frame()->GetEditorWindows()); }

    // The names of the level's entities, in the collection's order.
    std::vector<std::string> EntityNames() const
    {
        std::vector<std::string> names;
        const cRootEntityCollection& entities = world->GetEntities();
        for (int i = 0; i < entities.GetCount(); ++i)
            if (const auto* entity = ObjectCast<cEntity>(entities.GetAt(i)))
                names.emplace_back(entity->GetName().GetString());
        return names;
    }

    template <class T>
    T* Placed(const CString& name) const
    {
        return ObjectCast<T>(world->GetEntities().Find(name));
    }

    void ExpectOneVantrelBox(const std::string& message) const
    {
        ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
        EXPECT_EQ(boxes[0].rfind("Vantrel: ", 0), 0u) << boxes[0];
        EXPECT_NE(boxes[0].find(message), std::string::npos) << boxes[0];
    }

    cWorld* world = nullptr;
    tVec3<float> spot;
};
} // namespace

TEST_F(PlacementFaultsAppTest, AUnitIsNotPlacedOnItsOwnButComesWithItsSquad)
{
    ASSERT_NO_FATAL_FAILURE(StartOnTheDemo());
    const std::vector<std::string> before = EntityNames();
    const CString current = EditorWindows().GetEntityList().GetCurrentName();
    for (const char* prototype : {"Tank", "Rifleman"})
    {
        SCOPED_TRACE(prototype);
        boxes.clear();
        PlaceByClick(prototype, spot);
        EXPECT_EQ(boxes, (std::vector<std::string>{std::string(app->GetAppName()) +
                                                   ": Cannot place this type of entity."}));
        EXPECT_EQ(EntityNames(), before) << "nothing placed";
        EXPECT_EQ(EditorWindows().GetEntityList().GetCurrentName(), current);
    }
    EXPECT_TRUE(RunFrames(2)) << "the editor goes on";

    boxes.clear();
    auto* squad = Placed<cSquad>(PlaceByClick("AlliedTankCrew", spot));
    ASSERT_NE(squad, nullptr);
    ASSERT_EQ(squad->GetMemberCount(), 1);
    cUnit* tank = squad->GetMember(0);
    ASSERT_NE(tank->GetPrototype(), nullptr);
    EXPECT_STREQ(tank->GetPrototype()->GetName().GetString(), "Tank");
    EXPECT_EQ(Placed<cUnit>(tank->GetName()), tank) << "in the level";
    EXPECT_EQ(EntityNames().size(), before.size() + 2);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(PlacementFaultsAppTest, ASquadWithoutAMemberPrototypeStartsShortAndTheDesignerIsToldOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartOnTheDemo([this] {
        const std::string file = "inf/Prototypes/InsurgentRiflemen.inf";
        std::string text = tree.Read(file);
        const size_t at = text.find("MemberPrototype = Medic");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string("MemberPrototype = Medic").size(), "MemberPrototype = Surgeon");
        tree.Write(file, text);
    }));
    for (int placed = 0; placed < 2; ++placed)
    {
        const CString name = PlaceByClick("InsurgentRiflemen", spot);
        auto* squad = Placed<cSquad>(name);
        ASSERT_NE(squad, nullptr) << name.GetString();
        EXPECT_EQ(squad->GetMemberCount(), 3) << "the riflemen without the medic";
    }
    ExpectOneVantrelBox("Prototype Surgeon not found");
}
