// The program in its editor form on a copy of the bundled tree, as a level
// designer places entities with the placement tool. A tank or a soldier
// placed on his own names no squad: he stays out of play, and the designer
// is told once in the "Vantrel" box, however many such units he places. A
// squad whose member prototype the copy lacks starts without that member,
// told once for every squad of the kind.
#include "Game/App/World/EntityCollection.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"

// Last: wx's headers define names of ours as macros.
#include "Editor/Windows/Gui/EditorAppTest.h"

#include <functional>
#include <string>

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

TEST_F(PlacementFaultsAppTest, AUnitPlacedOnItsOwnStaysOutOfPlayAndTheDesignerIsToldOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartOnTheDemo());
    for (const char* prototype : {"Tank", "Truck", "Rifleman"})
    {
        SCOPED_TRACE(prototype);
        const CString name = PlaceByClick(prototype, spot);
        auto* unit = Placed<cUnit>(name);
        ASSERT_NE(unit, nullptr) << name.GetString();
        EXPECT_EQ(unit->GetSquad(), nullptr);
        EXPECT_FALSE(unit->IsEnabled()) << "out of play";
    }
    ExpectOneVantrelBox("Squad '' not found");
    EXPECT_TRUE(RunFrames(2)) << "the editor goes on";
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
