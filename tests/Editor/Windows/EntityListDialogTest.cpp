// The prototype and entity lists without a display, over entities of the
// game's own classes: class filters, the grid's selection as the world's,
// Lock, the unit refusal, and the prototype commands' refusals and clone.
#include "Editor/Windows/EntityListDialog.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/System/Exception.h"
#include "Editor/Windows/NewPrototypeDialog.h"
#include "Editor/Windows/ObjectNameDialog.h"
#include "Editor/Windows/PropertyDialog.h"
#include "Editor/Windows/PrototypeListDialog.h"
#include "Game/App/WorldTestSupport.h"
#include "Game/Entities/Entity.h"
#include "Platform/Framework/WindowMessages.h"
#include "Game/Entities/EntityHost.h"
#include "Platform/Framework/GridCtrl.h"
#include "Platform/Framework/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Lets the tests call the command and paint handlers directly, since no display sends them.
class cTestEntityList : public cEntityListDialog
{
public:
    using cEntityListDialog::OnCommand;
    using cEntityListDialog::OnPaint;
};

// Answers the list's two questions from fields that the test sets, in place of dialogs waiting for
// a user. The dialogs are still created and painted, so their own checks decide whether an answer
// is accepted.
class cTestPrototypeList : public CPrototypeListDialog
{
public:
    using CPrototypeListDialog::OnCommand;
    using CPrototypeListDialog::OnPaint;

    bool AskName(cObjectNameDialog& dialog) override
    {
        EXPECT_TRUE(dialog.Create(cObjectNameDialog::kTemplateId));
        dialog.SendMessage(WM_PAINT);
        if (answer)
            dialog.GetDlgItem(cObjectNameDialog::kNameId)->SetWindowText(answer);
        // Moves the typed text into the dialog before GetName reads it. Without an answer the name
        // that the list proposed goes through the same check.
        dialog.UpdateData(TRUE);
        return dialog.IsAcceptable(dialog.GetName());
    }
    bool AskNewPrototype(CNewPrototypeDialog& dialog) override
    {
        EXPECT_TRUE(dialog.Create(CNewPrototypeDialog::kTemplateId));
        dialog.SendMessage(WM_PAINT);
        // A negative row leaves the grid's own choice; row 0 is the heading and stands for no
        // class.
        if (classRow >= 0)
            dialog.GetGrid()->SetRow(classRow);
        dialog.GetDlgItem(CNewPrototypeDialog::kNameId)->SetWindowText(answer);
        return dialog.Accept();
    }

    // Null keeps the proposed name. Only AskName allows for that, so set a text before
    // NewPrototype.
    const char* answer = nullptr;
    int classRow = -1;
};

// Files prototypes in the library and placed entities in the world's
// collection, and takes them out as they end, as the game does.
class cCollectionsHost : public cEntityHost
{
public:
    cCollectionsHost(cNamedObjectCollection& library, cNamedObjectCollection& world) : m_Library(library), m_World(world) {}
    void AddPrototype(cEntity& entity) override { m_Library.AddObject(&entity); }
    bool RemovePrototype(cEntity& entity) override
    {
        // Removal puts up with an entity that is no longer filed, so it does not matter whether
        // the collection or the entity lets go first.
        m_Library.RemoveObjectIfPresent(&entity);
        return true;
    }
    void AddToWorld(cEntity& entity) override { m_World.AddObject(&entity); }
    void RemoveFromWorld(cEntity& entity) override { m_World.RemoveObjectIfPresent(&entity); }

private:
    cNamedObjectCollection& m_Library;
    cNamedObjectCollection& m_World;
};

// Holds a library of prototypes and a world of placed entities, with the host keeping both up to
// date. The lists under test look at these collections, and the selection double stands for the
// world's selection.
class EntityListDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before a test makes its first entity and taken out last, so that entities
        // reach this host for their whole life.
        previousHost = SetEntityHost(&host);
        previousBox = SetMessageBoxHandler([this](const char* text, const char* caption, unsigned) {
            // Records caption and text together, so a box without a caption starts with ": ". The
            // answer is always yes, which lets deletions go on past their question.
            boxes.push_back(std::string(caption) + ": " + text);
            return IDYES;
        });
        ASSERT_TRUE(list.CreateWindow(nullptr));
        list.SetSelector(&selector);
    }
    void TearDown() override
    {
        // Both lists drop their collections first, so neither is left showing entities that are
        // being destroyed.
        list.SetCollection(nullptr);
        prototypes.SetCollection(nullptr);
        // Placed entities first: they share their prototypes' parts.
        entities.DestructAll();
        library.DestructAll();
        SetMessageBoxHandler(std::move(previousBox));
        SetEntityHost(previousHost);
    }

    // Makes a prototype named with the suffix "_prototype" in the library and places a clone of it
    // in the world. The clone shares the prototype's companions, which is what makes the prototype
    // count as used.
    cEntity* Make(const char* className, const char* name)
    {
        auto* prototype = static_cast<cEntity*>(cClass::FindClass(className)->CreateObject());
        prototype->SetName(CString(name) + "_prototype");
        library.AddObject(prototype);
        auto* entity = static_cast<cEntity*>(prototype->Clone(&cEntity::kShareCompanions));
        entity->SetName(name);
        entities.AddObject(entity);
        return entity;
    }
    std::vector<std::string> Names(cObjectListDialog& window)
    {
        std::vector<std::string> names;
        // Row 0 is the heading, so the names start at row 1.
        for (int row = 1; row < window.GetGrid()->GetRows(); ++row)
            names.emplace_back(window.RowName(row).GetString());
        return names;
    }

    cNamedObjectCollection entities;
    cNamedObjectCollection library;
    // Declared after both collections because it is built with references to them.
    cCollectionsHost host{library, entities};
    cEntityHost* previousHost = nullptr;
    cWorldTestSelector selector;
    cTestEntityList list;
    cTestPrototypeList prototypes;
    std::vector<std::string> boxes;
    tMessageBoxHandler previousBox;
};
} // namespace

TEST_F(EntityListDialogTest, FiltersShowTheirClassesAndTheCaptionNamesTheFilter)
{
    Make("cUnit", "soldier");
    Make("cWaypoint", "point");
    Make("cSquad", "squad");
    Make("cStructure", "house");
    Make("cEntity", "crate");
    list.SetCollection(&entities);
    list.OnPaint();
    // The rows are sorted by name, not in the order of making; later tests rely on this for their
    // row numbers.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"crate", "house", "point", "soldier", "squad"}));
    EXPECT_EQ(list.GetWindowText(), "Entities | All");
    // The filters run one after another on the same list, so each must replace the last one
    // instead of narrowing it. The final row goes back to all five. A squad is not shown among the
    // units.
    const struct
    {
        UINT command;
        std::vector<std::string> shown;
        const char* caption;
    } cases[] = {
        {2005, {"point", "soldier"}, "Entities | Units+Waypoints"},
        {2001, {"soldier"}, "Entities | Units"},
        {2003, {"house"}, "Entities | Structures"},
        {2006, {"point"}, "Entities | Waypoints"},
        {2000, {"crate", "house", "point", "soldier", "squad"}, "Entities | All"},
    };
    for (const auto& c : cases)
    {
        list.OnCommand(c.command, 0);
        // A filter command only marks the list as stale; the rows change at the next paint.
        EXPECT_FALSE(list.IsFresh()) << c.command;
        list.OnPaint();
        EXPECT_EQ(Names(list), c.shown) << c.command;
        EXPECT_EQ(list.GetWindowText(), c.caption);
    }
}

TEST_F(EntityListDialogTest, TheGridsSelectionIsTheWorldsAndLockGreysRowsKeepingThem)
{
    cEntity* a = Make("cEntity", "a");
    cEntity* b = Make("cEntity", "b");
    cEntity* c = Make("cEntity", "c");
    list.SetCollection(&entities);
    list.OnPaint();
    cGridControl& grid = *list.GetGrid();
    // Sorted by name, a, b and c stand in rows 1, 2 and 3.
    grid.SetRow(1);
    list.OnSelChange();
    EXPECT_EQ(selector.selected.count, 1);
    EXPECT_TRUE(selector.IsSelected(a));
    // SetRow replaces the grid's selection and SetRowSelected adds to it, leaving b and c.
    // OnSelChange then carries this to the world, which must also drop a.
    grid.SetRow(2);
    grid.SetRowSelected(3, true);
    list.OnSelChange();
    EXPECT_FALSE(selector.IsSelected(a)) << "the world follows the grid";
    EXPECT_TRUE(selector.IsSelected(b));
    EXPECT_TRUE(selector.IsSelected(c));

    // Lock acts on the selected entities, setting bit 1 of their flags; a is not selected and
    // stays unlocked.
    list.OnCommand(cEntityListDialog::kLockCommand, 0);
    EXPECT_TRUE(b->GetEditorFlags() & 1);
    EXPECT_FALSE(a->GetEditorFlags() & 1);
    // The colours come with the repaint. It must also bring the selection back by name, since
    // locking may not deselect anything in the grid or in the world.
    list.OnPaint();
    EXPECT_EQ(grid.GetCellBackColor(2, 1), 0x808080u);
    EXPECT_EQ(grid.GetCellBackColor(3, 2), 0x808080u);
    EXPECT_EQ(grid.GetCellBackColor(1, 1), 0xFFFFFFu);
    EXPECT_TRUE(list.IsSelected("b"));
    EXPECT_TRUE(list.IsSelected("c"));
    EXPECT_TRUE(selector.IsSelected(b)) << "still selected in the world";
    list.OnCommand(cEntityListDialog::kUnlockCommand, 0);
    EXPECT_FALSE(b->GetEditorFlags() & 1);
}

TEST_F(EntityListDialogTest, AUnitIsRefusedItsSquadMustGoAStructureGoes)
{
    Make("cUnit", "soldier");
    Make("cStructure", "house");
    list.SetCollection(&entities);
    list.OnPaint();
    // House sorts before soldier, so rows 1 and 2 select both.
    list.GetGrid()->SetRow(1);
    list.GetGrid()->SetRowSelected(2, true);
    list.DeleteSelection();
    // One question covers the whole selection, and its count includes the unit that is refused
    // afterwards. The refusal skips only that unit: the structure selected with it is still
    // deleted.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], ": Are you sure want to delete 2 Entity(s)?");
    EXPECT_EQ(boxes[1], "Vantrel editor: soldier cannot be deleted. Delete its squad instead!");
    EXPECT_TRUE(entities.Contains("soldier"));
    EXPECT_FALSE(entities.Contains("house"));
}

TEST_F(EntityListDialogTest, PrototypeCommandsRefuseTakenNamesAndUsedPrototypes)
{
    // Also makes "crate_prototype", the only entry in the library, which the placed crate uses.
    cEntity* crate = Make("cEntity", "crate");
    ASSERT_TRUE(prototypes.CreateWindow(nullptr));
    prototypes.SetCollection(&library);
    // The list needs the placed entities to count the users of a prototype before deleting it.
    prototypes.SetPlacedEntities(&entities);
    prototypes.OnPaint();
    ASSERT_EQ(Names(prototypes), (std::vector<std::string>{"crate_prototype"}));
    prototypes.GetGrid()->SetRow(1);

    // A used prototype: its entity shares its parts.
    try
    {
        // A used prototype is refused by an exception, not by a box. The failure line after it is
        // reached only if nothing was thrown.
        prototypes.DeleteSelection();
        ADD_FAILURE() << "a used prototype was deleted";
    }
    catch (const cUserError& error)
    {
        EXPECT_NE(std::string(error.GetMessage().GetString()).find("used by 1 entities"), std::string::npos);
    }
    EXPECT_TRUE(library.Contains("crate_prototype"));

    // Clone: the proposed (unchanged) name is refused, a new one copies the values.
    crate->GetPrototype()->SetPos({1, 2, 3});
    prototypes.answer = nullptr;
    prototypes.ClonePrototype();
    EXPECT_EQ(library.GetCount(), 1) << "the source's own name is taken";
    prototypes.answer = "crate2";
    prototypes.ClonePrototype();
    auto* clone = ObjectCast<cEntity>(library.Find("crate2"));
    ASSERT_NE(clone, nullptr);
    // The clone is a prototype in its own right: a link to its source would make it look like a
    // placed entity.
    EXPECT_EQ(clone->GetPrototype(), nullptr) << "no prototype link";
    EXPECT_EQ(clone->GetPos().y, 2.0f);
    // The new prototype becomes the list's current row.
    EXPECT_EQ(prototypes.GetCurrentName(), "crate2");

    // New: no class row, then a taken name, are refused.
    boxes.clear();
    prototypes.answer = "fresh";
    // The heading row is refused for want of a class although the name is free; then row 1 is a
    // class, but its name is taken. Each refusal gives one box and adds nothing.
    prototypes.classRow = 0;
    prototypes.NewPrototype();
    prototypes.answer = "crate2";
    prototypes.classRow = 1;
    prototypes.NewPrototype();
    EXPECT_EQ(boxes, (std::vector<std::string>{": No class selected", ": A Prototype with name 'crate2' already exists."}));
    // The class row is still 1 from the last try, so only the name changes and the prototype is
    // made.
    prototypes.answer = "fresh";
    prototypes.NewPrototype();
    EXPECT_TRUE(library.Contains("fresh")) << "its OnLinked files it in the library";
}
