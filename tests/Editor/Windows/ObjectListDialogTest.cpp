// The list window base without a display: rows rebuilt once at the next
// paint, sorted without regard to case; selection book-keeping; the four
// commands with their refusals; the name dialog's checks.
#include "Editor/Windows/ObjectListDialog.h"

#include "Common/Reflection/MultiObject.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/System/Exception.h"
#include "Editor/Windows/ObjectNameDialog.h"
#include "Editor/Windows/PropertyDialog.h"
#include "Editor/Windows/PropertyFixtures.h"
#include "Platform/Framework/MessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// The list with its paint reachable and its name question answered by the test.
class cTestList : public cObjectListDialog
{
public:
    using cObjectListDialog::OnDblClick;
    using cObjectListDialog::OnKeyUp;
    using cObjectListDialog::OnPaint;

    // Records the mode before looking at the answer, so a cancelled question is listed in asked as
    // well. With an answer the dialog is really created, filled and read back, and its own
    // IsAcceptable gives the result, so a taken name reaches the list as false, just like a
    // cancel.
    bool AskName(cObjectNameDialog& dialog) override
    {
        asked.push_back(dialog.GetMode());
        if (!answer)
            return false;
        EXPECT_TRUE(dialog.Create(cObjectNameDialog::kTemplateId));
        // The paint comes first, as in the name dialog's own test, so that the answer is the last
        // text written to the name field.
        dialog.SendMessage(WM_PAINT);
        dialog.GetDlgItem(cObjectNameDialog::kNameId)->SetWindowText(answer);
        // TRUE is the direction from the controls to the dialog's data; GetName on the next line
        // depends on it to see the typed answer.
        dialog.UpdateData(TRUE);
        return dialog.IsAcceptable(dialog.GetName());
    }

    // Null plays a cancelled question: AskName returns false without creating the dialog. The text
    // is borrowed, so it must outlive the command that asks.
    const char* answer = nullptr;
    // One mode for each question, in order. The new-and-rename test ends with 0, 1, 1: one
    // creation, one refused rename and one accepted rename.
    std::vector<int> asked;
};

// Joins a list to a property window and answers message boxes in code, keeping their texts in
// boxes. The collection starts unbound, so each test decides when the list begins to follow it.
class ObjectListDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The handler reads boxAnswer at the moment a box is raised, so a test can answer No to
        // one command and Yes to the next. It captures the fixture, so it must not stay installed
        // longer than the fixture lives.
        previousBox = SetMessageBoxHandler([this](const char* text, const char*, unsigned) {
            boxes.emplace_back(text);
            return boxAnswer;
        });
        ASSERT_TRUE(list.CreateWindow(nullptr));
        ASSERT_TRUE(properties.CreateWindow(nullptr));
        list.SetPropertyWindow(&properties);
    }
    void TearDown() override
    {
        // Both windows let go before DestructAll. In the other order the property window would
        // still point to a destroyed object, and the list would still be bound to the collection
        // while it is emptied.
        properties.SetObject(nullptr);
        list.SetCollection(nullptr);
        collection.DestructAll();
        // Put back last, so a box raised during the clean-up still lands in the test's handler.
        SetMessageBoxHandler(std::move(previousBox));
    }

    // Creates the object through its reflection class and names it before it enters the
    // collection. The collection's DestructAll ends it in TearDown, so the returned pointer is
    // only borrowed.
    cNamedObject* Add(const char* name)
    {
        auto* object = static_cast<cNamedObject*>(cTestNamed::GetStaticClass()->CreateObject());
        object->SetName(name);
        collection.AddObject(object);
        return object;
    }
    // Starts at row 1 because row 0 is the header; a list with no objects gives an empty vector.
    // It reads the rows as they were last built, so a change shows here only after a paint.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int row = 1; row < list.GetGrid()->GetRows(); ++row)
            names.emplace_back(list.RowName(row).GetString());
        return names;
    }
    // The grid's own selection, as the user would make it.
    void Pick(std::initializer_list<int> rows)
    {
        cGridControl& grid = *list.GetGrid();
        // The first row given also becomes the current one: Pick({4, 5}) makes row 4 current and
        // selects both. The list must hold at least one row, since its first entry is read without
        // a check.
        grid.SetRow(*rows.begin());
        for (int row : rows)
            grid.SetRowSelected(row, true);
    }
    // Returns the text of the cUserError the command throws, or an empty string if it throws
    // nothing, so a command that wrongly succeeds fails the comparison. Exceptions of other types
    // pass through.
    template <class F>
    std::string UserError(F command)
    {
        try
        {
            command();
        }
        catch (const cUserError& error)
        {
            return error.GetMessage().GetString();
        }
        return "";
    }

    cNamedObjectCollection collection;
    cTestList list;
    CPropertyDialog properties;
    std::vector<std::string> boxes;
    int boxAnswer = IDYES;
    tMessageBoxHandler previousBox;
};
} // namespace

// A change to the bound collection only marks the rows as stale; OnPaint does the rebuilding. That
// is why the row count is checked both before and after the paint.
TEST_F(ObjectListDialogTest, ChangesRebuildTheSortedRowsOnceAtTheNextPaint)
{
    list.OnPaint();
    EXPECT_EQ(list.GetGrid()->GetRows(), 1) << "unbound: the header only";
    EXPECT_EQ(list.GetGrid()->GetCellText(0, 1), "Name");
    EXPECT_EQ(list.GetGrid()->GetCellText(0, 2), "Class");
    // Hiding the check column does not set its width to zero: column 0 keeps its 200 while hidden.
    EXPECT_TRUE(list.GetGrid()->IsColHidden(0));
    EXPECT_FALSE(list.GetGrid()->IsColHidden(2));
    EXPECT_EQ(list.GetGrid()->GetColWidth(0), 200);
    EXPECT_EQ(list.GetGrid()->GetColWidth(1), 2000);

    list.SetCollection(&collection);
    // Settles the refill that binding may ask for, so that the stale state checked below comes
    // from the three additions.
    list.OnPaint();
    Add("beta");
    Add("Alpha");
    Add("gamma");
    EXPECT_FALSE(list.IsFresh()) << "three changes ask for one refill";
    EXPECT_EQ(list.GetGrid()->GetRows(), 1) << "nothing changes before the paint";
    list.OnPaint();
    EXPECT_TRUE(list.IsFresh());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    EXPECT_EQ(list.GetGrid()->GetCellText(1, 0), "0");
    EXPECT_EQ(list.GetGrid()->GetCellText(1, 2), "cTestNamed");
    EXPECT_EQ(list.GetWindowText(), "Object List");
    list.SetReadOnly(true);
    // The refill is asked for explicitly, so the caption check does not depend on SetReadOnly
    // making the list stale by itself.
    list.RequestRefill();
    list.OnPaint();
    EXPECT_EQ(list.GetWindowText(), "Object List (Read only)");

    list.DisableRefresh();
    Add("delta");
    EXPECT_TRUE(list.IsFresh()) << "refresh off: changes are not followed";
}

TEST(ObjectListRows, EachRowCarriesItsCheckNameAndClassAndTheGridRedrawsAgain)
{
    // A list that checks the objects whose names start with "on".
    class cCheckingList : public cObjectListDialog
    {
    public:
        using cObjectListDialog::OnPaint;
        // Supplies the state shown in column 0. The cast holds because this test puts only named
        // objects into the collection.
        bool IsChecked(cObject* object) const override
        {
            return static_cast<cNamedObject*>(object)->GetName().Left(2) == "on";
        }
    };
    cNamedObjectCollection collection;
    for (const char* name : {"onA", "offB", "onC"})
    {
        auto* object = static_cast<cNamedObject*>(cTestNamed::GetStaticClass()->CreateObject());
        object->SetName(name);
        collection.AddObject(object);
    }
    cCheckingList list;
    ASSERT_TRUE(list.CreateWindow(nullptr));
    list.SetCollection(&collection);
    list.OnPaint();
    const cGridControl& grid = *list.GetGrid();
    // Expected in sorted order, not in the order of adding: "offB" comes before "onA" because f
    // precedes n. Row 0 is the header, so grid row 1 is compared with entry 0.
    const struct
    {
        const char* check;
        const char* name;
        int state;
    } rows[] = {{"0", "offB", kGridUnchecked}, {"1", "onA", kGridChecked}, {"1", "onC", kGridChecked}};
    // One header and three objects. A wrong count stops the test here, before the loop reads cells
    // that might not exist.
    ASSERT_EQ(grid.GetRows(), 4);
    for (int row = 1; row <= 3; ++row)
    {
        EXPECT_EQ(grid.GetCellText(row, 0), rows[row - 1].check) << row;
        EXPECT_EQ(grid.GetCellText(row, 1), rows[row - 1].name) << row;
        EXPECT_EQ(grid.GetCellText(row, 2), "cTestNamed") << row;
        EXPECT_EQ(grid.GetCellChecked(row, 0), rows[row - 1].state) << row;
    }
    EXPECT_TRUE(grid.GetRedraw()) << "the grid draws again after the refill";
    // There is no fixture to clean up here, so the same order is kept by hand: unbind the list,
    // then destroy the objects.
    list.SetCollection(nullptr);
    collection.DestructAll();
}

TEST_F(ObjectListDialogTest, SelectionBookKeepingFollowsTheRows)
{
    for (const char* name : {"a", "b", "c", "d"})
        Add(name);
    list.SetCollection(&collection);
    list.OnPaint();
    // The remembered rows stand in order of selection, not of position: "c" is row 3 and "a" is
    // row 1, giving {3, 1}. Selecting "a" twice adds no second entry.
    list.Select("c");
    list.Select("a");
    list.Select("a");
    EXPECT_EQ(list.GetSelectedRowList(), (std::vector<int>{3, 1}));
    EXPECT_TRUE(list.IsSelected("a"));
    EXPECT_FALSE(list.IsSelected("b"));
    EXPECT_FALSE(list.IsSelected("none"));
    list.SetRowSelected(9, true);
    list.SetRowSelected(-1, true);
    EXPECT_EQ(list.GetSelectedRowList().size(), 2u) << "rows outside the grid are ignored";
    list.Deselect("c");
    EXPECT_EQ(list.GetSelectedRowList(), (std::vector<int>{1}));

    // A refill keeps the selection the list remembered, by name.
    Pick({2, 4});
    // Pick touches only the grid, so the list must take over that selection before the refill.
    // Rows 2 and 4 are "b" and "d"; once "0first" sorts into row 1 they stand at rows 3 and 5. The
    // earlier selection of "a" is replaced, not added to.
    list.RememberSelection();
    Add("0first");
    list.OnPaint();
    EXPECT_TRUE(list.IsSelected("b"));
    EXPECT_TRUE(list.IsSelected("d"));
    EXPECT_FALSE(list.IsSelected("a"));
    EXPECT_EQ(list.FindRow("b"), 3);
}

TEST_F(ObjectListDialogTest, DeletingRowsFourAndFiveMakesRowThreeCurrentAfterTheRefill)
{
    for (const char* name : {"a", "b", "c", "d", "e", "f"})
        Add(name);
    list.SetCollection(&collection);
    list.OnPaint();
    Pick({4, 5});
    // The property window shows "d", one of the two objects about to go, so the deletion has to
    // empty and hide it.
    properties.SetObject(collection.Get("d"));
    properties.ShowWindow(SW_SHOW);

    boxAnswer = IDNO;
    // Answering No also leaves the selection alone: the second call below works on rows 4 and 5
    // without a new Pick.
    list.DeleteSelection();
    ASSERT_EQ(boxes, (std::vector<std::string>{"Are you sure want to delete 2 Object(s)?"}));
    EXPECT_EQ(collection.GetCount(), 6) << "No deletes nothing";

    boxAnswer = IDYES;
    list.DeleteSelection();
    EXPECT_EQ(collection.GetCount(), 4);
    EXPECT_FALSE(collection.Contains("d"));
    EXPECT_EQ(properties.GetObject(), nullptr) << "the shown object's window is emptied";
    EXPECT_FALSE(properties.IsWindowVisible());
    // Only this paint rebuilds the rows and settles the current one. The first deleted row was 4,
    // so the row before it, 3, becomes current, and that is "c".
    list.OnPaint();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c", "f"}));
    EXPECT_EQ(list.GetCurrentObject()->GetName(), "c");
    EXPECT_TRUE(list.IsSelected("c"));
}

TEST_F(ObjectListDialogTest, EditShowsOneObjectOrAnEditableProxyOverMany)
{
    for (const char* name : {"a", "b", "c"})
        Add(name);
    list.SetCollection(&collection);
    list.SetReadOnly(true);
    list.OnPaint();

    // Column 1 keeps the check column out of play; the refusal comes from no row having been
    // picked yet.
    list.GetGrid()->SetCol(1);
    EXPECT_EQ(UserError([&] { list.EditSelection(); }), "No item selected!");
    Pick({2});
    list.GetGrid()->SetCol(0);
    list.OnDblClick();
    EXPECT_EQ(properties.GetObject(), nullptr) << "a double click on the check column opens nothing";
    list.GetGrid()->SetCol(1);
    list.OnDblClick();
    EXPECT_EQ(properties.GetObject(), collection.Get("b"));
    EXPECT_TRUE(properties.IsReadOnly()) << "one object of a read-only list";
    EXPECT_TRUE(properties.IsWindowVisible());

    Pick({1, 2, 3});
    // The key takes the same way to the property window as the double click, but with three rows
    // picked it hands over a proxy instead of one of the collection's objects.
    list.OnKeyUp(13, 0);
    const auto* proxy = dynamic_cast<cMultiObject*>(properties.GetObject());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->GetObjects().count, 3);
    EXPECT_FALSE(properties.IsReadOnly()) << "a proxy is editable even in a read-only list";
}

TEST_F(ObjectListDialogTest, RefusedCommandsChangeNothing)
{
    Add("a");
    list.SetCollection(&collection);
    list.SetKindName("Thing");
    list.OnPaint();
    EXPECT_EQ(UserError([&] { list.RenameCurrent(); }), "No item selected!");
    // Nothing is selected yet, but from here on RenameCurrent reports the read-only file and no
    // longer the missing selection, so the read-only check comes first.
    list.SetReadOnly(true);
    const std::string readOnly = "The Thing file is read-only. You cannot make changes!";
    EXPECT_EQ(UserError([&] { list.NewObjectDialog(); }), readOnly);
    EXPECT_EQ(UserError([&] { list.RenameCurrent(); }), readOnly);
    EXPECT_EQ(UserError([&] { list.DeleteSelection(); }), readOnly);
    // The refusals come before any question: neither the name dialog nor the delete confirmation
    // was reached.
    EXPECT_TRUE(list.asked.empty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(collection.GetCount(), 1);
}

TEST_F(ObjectListDialogTest, NewAndRenameAskForANameTheCollectionDoesNotHold)
{
    list.SetClass(cTestNamed::GetStaticClass());
    list.answer = "fresh";
    cNamedObject* made = list.NewObjectDialog();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), "fresh");
    EXPECT_EQ(list.GetCurrentName(), "fresh");
    EXPECT_EQ(collection.GetCount(), 0) << "an unbound list enters the object nowhere";
    // The object never entered a collection, so the DestructAll in TearDown would not reach it and
    // the test has to end it.
    made->Destruct();

    Add("a");
    Add("b");
    list.SetCollection(&collection);
    list.OnPaint();
    Pick({1});
    properties.SetObject(collection.Get("a"));
    list.answer = "b";
    list.RenameCurrent();
    EXPECT_TRUE(collection.Contains("a")) << "a taken name is refused";
    list.answer = "z";
    list.RenameCurrent();
    EXPECT_TRUE(collection.Contains("z"));
    EXPECT_EQ(list.GetCurrentName(), "z");
    // Find returns -1 for absent text, so 0 or more means the caption holds the new name.
    EXPECT_EQ(properties.GetWindowText().Find("z") >= 0, true) << "the shown object is shown again";
    EXPECT_EQ(list.asked, (std::vector<int>{0, 1, 1}));
}

TEST(ObjectNameDialogTest, PromptsByModeAndRefusesUnchangedEmptyAndTakenNames)
{
    cNamedObjectCollection collection;
    auto* taken = static_cast<cNamedObject*>(cTestNamed::GetStaticClass()->CreateObject());
    taken->SetName("taken");
    collection.AddObject(taken);
    std::vector<std::string> boxes;
    tMessageBoxHandler previous = SetMessageBoxHandler([&boxes](const char* text, const char*, unsigned) {
        boxes.emplace_back(text);
        return IDOK;
    });
    cObjectNameDialog dialog;
    dialog.SetMode(cObjectNameDialog::eRename);
    dialog.SetOldName("old");
    dialog.SetKindName("Entity");
    dialog.SetCollection(&collection);
    ASSERT_TRUE(dialog.Create(cObjectNameDialog::kTemplateId));
    dialog.SendMessage(WM_PAINT);
    EXPECT_EQ(dialog.GetDlgItem(cObjectNameDialog::kPromptId)->GetWindowText(), "Rename Entity 'old' to");
    EXPECT_EQ(dialog.GetWindowText(), "Rename Entity");
    EXPECT_EQ(dialog.GetDlgItem(cObjectNameDialog::kNameId)->GetWindowText(), "old");
    // All four names go through the same dialog, which stays usable after each refusal. "old" is
    // refused although the collection does not hold it, because it is the unchanged name; "new"
    // raises no box, hence three boxes for four tries.
    for (const char* name : {"old", "", "taken", "new"})
    {
        dialog.GetDlgItem(cObjectNameDialog::kNameId)->SetWindowText(name);
        dialog.SendMessage(WM_COMMAND, IDOK);
    }
    EXPECT_EQ(boxes, (std::vector<std::string>{"A Entity with name 'old' already exists.",
                                               "A Entity with name '' already exists.",
                                               "A Entity with name 'taken' already exists."}));
    EXPECT_EQ(dialog.GetName(), "new");

    // Without a mode, an old name or a collection, the dialog words itself for creating an object.
    cObjectNameDialog fresh;
    fresh.SetKindName("Prototype");
    ASSERT_TRUE(fresh.Create(cObjectNameDialog::kTemplateId));
    fresh.SendMessage(WM_PAINT);
    EXPECT_EQ(fresh.GetDlgItem(cObjectNameDialog::kPromptId)->GetWindowText(), "Enter name of new Prototype");
    EXPECT_EQ(fresh.GetWindowText(), "Create new Prototype");
    // The handler holds a reference to the local boxes, so it has to be replaced before the test
    // returns.
    SetMessageBoxHandler(std::move(previous));
    collection.DestructAll();
}
