// The entity info window without a display, over a selection double: what
// it shows for one entity and for several, edits applied as values or as
// offsets and factors, locked entities left alone, and renaming.
#include "Editor/Windows/EntityInfoDlg.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Game/App/WorldTestSupport.h"
#include "Game/Entities/Entity.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/WindowMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class EntityInfoDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The handler writes into this fixture, so TearDown has to put the former one back.
        previousBox = SetMessageBoxHandler([this](const char* text, const char*, unsigned) {
            boxes.emplace_back(text);
            return IDOK;
        });
        ASSERT_TRUE(info.Create(cEntityInfoDlg::kTemplateId));
        info.Attach(&selector, &entities);
    }
    void TearDown() override
    {
        // The window lets go of the selection and the collection before the entities in them are
        // destroyed.
        info.Detach();
        entities.DestructAll();
        SetMessageBoxHandler(std::move(previousBox));
    }

    // Makes the entity through the class registry and files it under its name. The collection's
    // DestructAll ends it in TearDown, so tests must not delete it.
    cEntity* Add(const char* name, tVec3<float> position)
    {
        auto* entity = static_cast<cEntity*>(cClass::FindClass("cEntity")->CreateObject());
        entity->SetName(name);
        entity->SetPos(position);
        entities.AddObject(entity);
        return entity;
    }
    void Select(std::initializer_list<cEntity*> chosen)
    {
        selector.selected.FreeToEmpty();
        for (cEntity* entity : chosen)
            selector.Select(entity);
        // Fired once the new selection is complete; the window shows it from then on.
        selector.events.Fire(0, -1);
    }
    std::string Field(int id) { return info.GetDlgItem(id)->GetWindowText().GetString(); }
    // Enters a text as a user would: the edit is applied when the field loses the focus, not while
    // the text changes.
    void Type(int id, const char* text)
    {
        info.GetDlgItem(id)->SetWindowText(text);
        info.SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS));
    }

    cNamedObjectCollection entities;
    cWorldTestSelector selector;
    cEntityInfoDlg info;
    std::vector<std::string> boxes;
    tMessageBoxHandler previousBox;
};
} // namespace

TEST_F(EntityInfoDlgTest, ShowsOneEntityAndSummarisesOthers)
{
    cEntity* a = Add("a", {10.456f, 2, 0});
    cEntity* b = Add("b", {0, 0, 0});
    Select({});
    EXPECT_EQ(Field(cEntityInfoDlg::kNameId), "No entity selected");
    Select({a});
    EXPECT_EQ(Field(cEntityInfoDlg::kNameId), "a");
    // Cut to two decimals, not rounded: 10.456 shows as 10.45, where rounding would give 10.46.
    EXPECT_EQ(Field(cEntityInfoDlg::kPositionIds[0]), "10.45");
    // Scale is shown in percent, so an unscaled entity reads 100.
    EXPECT_EQ(Field(cEntityInfoDlg::kScaleIds[1]), "100");
    Select({a, b});
    EXPECT_EQ(Field(cEntityInfoDlg::kNameId), "2 entities");
    // With several selected the field holds an offset still to be applied, so it starts at 0
    // although the entities stand at different places.
    EXPECT_EQ(Field(cEntityInfoDlg::kPositionIds[0]), "0");
}

TEST_F(EntityInfoDlgTest, ValuesSetOneEntityAndMoveOrScaleSeveralButNotLockedOnes)
{
    cEntity* a = Add("a", {1, 0, 0});
    cEntity* b = Add("b", {2, 0, 0});
    cEntity* c = Add("c", {3, 0, 0});
    Select({a, b, c});
    // For several entities the value is added to each: 1 + 5 = 6 and 3 + 5 = 8. The field then
    // returns to 0, so that leaving it again does not move them twice.
    Type(cEntityInfoDlg::kPositionIds[0], "5");
    EXPECT_EQ(a->GetPos().x, 6.0f);
    EXPECT_EQ(c->GetPos().x, 8.0f);
    EXPECT_EQ(Field(cEntityInfoDlg::kPositionIds[0]), "0") << "the offset is spent";

    // Bit 1 of the editor flags marks an entity as locked.
    c->SetEditorFlags(1);
    Select({a, c});
    // 200 percent is a factor of 2 on the y axis alone; x keeps its 1, and the locked entity is
    // passed over without stopping the edit for the other.
    Type(cEntityInfoDlg::kScaleIds[1], "200");
    EXPECT_EQ(a->GetScale().y, 2.0f);
    EXPECT_EQ(a->GetScale().x, 1.0f);
    EXPECT_EQ(c->GetScale().y, 1.0f) << "a locked entity is left alone";

    // With a single entity the typed values replace its own instead of being added. The angle is
    // read back after a further edit, so it must survive the position change.
    Select({b});
    Type(cEntityInfoDlg::kRotationIds[2], "30");
    Type(cEntityInfoDlg::kPositionIds[1], "4");
    EXPECT_EQ(b->GetPos().y, 4.0f);
    EXPECT_EQ(Field(cEntityInfoDlg::kRotationIds[2]), "30") << "the turn reads back as set";
    info.SendMessage(WM_COMMAND, MAKEWPARAM(cEntityInfoDlg::kClearRotationId, BN_CLICKED));
    EXPECT_EQ(Field(cEntityInfoDlg::kRotationIds[2]), "0");
}

TEST_F(EntityInfoDlgTest, RenamingRefusesATakenNameAndSeveralEntities)
{
    cEntity* a = Add("a", {0, 0, 0});
    cEntity* b = Add("b", {0, 0, 0});
    Select({a});
    // A taken name shows a box and leaves the entity as it was.
    Type(cEntityInfoDlg::kNameId, "b");
    EXPECT_EQ(boxes, (std::vector<std::string>{"b already exists"}));
    EXPECT_EQ(a->GetName(), "a");
    Type(cEntityInfoDlg::kNameId, "z");
    EXPECT_EQ(a->GetName(), "z");
    // The collection finds the entity under its new name, and the rename must not drop it from the
    // selection.
    EXPECT_TRUE(entities.Contains("z"));
    EXPECT_TRUE(selector.IsSelected(a));
    // A name has to be unique, so it cannot be given to two entities at once; even a free one is
    // refused.
    Select({a, b});
    Type(cEntityInfoDlg::kNameId, "y");
    EXPECT_EQ(boxes.back(), "Only single entity can be renamed");
}
