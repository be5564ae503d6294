// The class browser without a display: the tree it builds in its grid, what
// OK chooses and SelectClassRow.
#include "Editor/Windows/ClassBrowserDialog.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Platform/Framework/GridCtrl.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/WindowMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The tree: Root > {Zeta "Alpha", Beta > {Leaf}, TwinA "Twin", TwinB "Twin", Gamma}; Lonely has no derived class.
class cBrowserRoot : public cObject
{
    DECLARE_CLASS(cBrowserRoot, cObject);
};
// Its class name would sort last among its siblings and its display name sorts first, so its row
// tells which of the two the tree is ordered by.
class cBrowserZeta : public cBrowserRoot
{
    DECLARE_CLASS(cBrowserZeta, cBrowserRoot);

public:
    static void DeclareClass(cClass1& c) { c.SetAttribute(kAttrDisplayName, new cNameAttribute("Alpha")); }
};
class cBrowserBeta : public cBrowserRoot
{
    DECLARE_CLASS(cBrowserBeta, cBrowserRoot);
};
// The only class two steps below the root; it shows that the tree goes on past the direct
// children.
class cBrowserLeaf : public cBrowserBeta
{
    DECLARE_CLASS(cBrowserLeaf, cBrowserBeta);
};
class cBrowserTwinA : public cBrowserRoot
{
    DECLARE_CLASS(cBrowserTwinA, cBrowserRoot);

public:
    static void DeclareClass(cClass1& c) { c.SetAttribute(kAttrDisplayName, new cNameAttribute("Twin")); }
};
// It shares its display name with cBrowserTwinA, so a tree that looked classes up by the shown
// text would lose one of the two.
class cBrowserTwinB : public cBrowserRoot
{
    DECLARE_CLASS(cBrowserTwinB, cBrowserRoot);

public:
    static void DeclareClass(cClass1& c) { c.SetAttribute(kAttrDisplayName, new cNameAttribute("Twin")); }
};
class cBrowserGamma : public cBrowserRoot
{
    DECLARE_CLASS(cBrowserGamma, cBrowserRoot);
};
// It derives from cObject and not from cBrowserRoot, so it serves both as a root with nothing
// below it and as a class that the tree does not contain.
class cBrowserLonely : public cObject
{
    DECLARE_CLASS(cBrowserLonely, cObject);
};

IMPLEMENT_CLASS(cBrowserRoot);
IMPLEMENT_CLASS(cBrowserZeta);
IMPLEMENT_CLASS(cBrowserBeta);
IMPLEMENT_CLASS(cBrowserLeaf);
IMPLEMENT_CLASS(cBrowserTwinA);
IMPLEMENT_CLASS(cBrowserTwinB);
IMPLEMENT_CLASS(cBrowserGamma);
IMPLEMENT_CLASS(cBrowserLonely);

class ClassBrowserTest : public testing::Test
{
protected:
    ClassBrowserTest()
    {
        // Derived classes are known once their metaclasses exist.
        for (cClass* (*make)() : {&cBrowserZeta::GetStaticClass, &cBrowserBeta::GetStaticClass,
                                  &cBrowserLeaf::GetStaticClass, &cBrowserTwinA::GetStaticClass,
                                  &cBrowserTwinB::GetStaticClass, &cBrowserGamma::GetStaticClass})
            make();
        // Message boxes are caught here: the text is kept and IDOK is returned at once, so no test
        // waits for a user. The handler captures this fixture, so the destructor has to put the
        // previous one back.
        previous = SetMessageBoxHandler([this](const char* text, const char*, unsigned) {
            boxes.push_back(text);
            return IDOK;
        });
    }
    ~ClassBrowserTest() override { SetMessageBoxHandler(std::move(previous)); }

    // Opens the browser on the root and builds its tree as the first paint does.
    CGridCtrl& Open()
    {
        // The root has to be known before the first paint, since that is when the tree is built
        // from it. The paint is sent by hand because no display asks for one. The grid returned
        // belongs to the dialog and is valid as long as its window is.
        browser.SetRootClass(cBrowserRoot::GetStaticClass());
        EXPECT_TRUE(browser.Create(CClassBrowserDialog::kTemplateId));
        browser.ShowWindow(SW_SHOW);
        browser.SendMessage(WM_PAINT);
        return *GetDialogItem<CGridCtrl>(browser, CClassBrowserDialog::kGridId);
    }

    CClassBrowserDialog browser;
    std::vector<std::string> boxes;
    tMessageBoxHandler previous;
};

// Gives each row as its outline level, a space and its text, so one comparison checks both order
// and nesting. The fixed header row is included as "0 Name", which keeps the positions equal to
// the grid's row numbers.
std::vector<std::string> Outline(const CGridCtrl& grid)
{
    std::vector<std::string> rows;
    for (int row = 0; row < grid.GetRows(); ++row)
        rows.push_back(std::to_string(grid.GetRowOutlineLevel(row)) + " " + grid.GetCellText(row, 0).GetString());
    return rows;
}
} // namespace

TEST_F(ClassBrowserTest, ARootWithoutDerivedClassesIsChosenWithoutAWindow)
{
    browser.SetRootClass(cBrowserLonely::GetStaticClass());
    // With a single candidate RunModal answers by itself: it returns IDOK with the root chosen and
    // never creates the window.
    EXPECT_EQ(browser.RunModal(), IDOK);
    EXPECT_EQ(browser.GetChosenClass(), cBrowserLonely::GetStaticClass());
    EXPECT_FALSE(browser.IsCreated());

    CClassBrowserDialog none;
    EXPECT_EQ(none.RunModal(), IDCANCEL) << "no root: nothing to choose from";
    EXPECT_EQ(none.GetChosenClass(), nullptr);
}

TEST_F(ClassBrowserTest, TheTreeNestsEachClassUnderItsBaseSortedByDisplayName)
{
    const CGridCtrl& grid = Open();
    // Byte order: upper case before lower case.
    EXPECT_EQ(Outline(grid), (std::vector<std::string>{"0 Name", "1 cBrowserRoot", "2 Alpha", "2 Twin", "2 Twin",
                                                       "2 cBrowserBeta", "3 cBrowserLeaf", "2 cBrowserGamma"}));
    EXPECT_EQ(grid.GetFixedRows(), 1);
    // A row carries the pointer to its class as data, so the choice does not depend on the shown
    // text.
    EXPECT_EQ(grid.GetRowData(1), cBrowserRoot::GetStaticClass());
    EXPECT_EQ(grid.GetRowData(2), cBrowserZeta::GetStaticClass()) << "listed under its display name";
    // Nothing settles the order of two equal names, so either twin may come first; the checks ask
    // only that both are there.
    const void* twins[] = {grid.GetRowData(3), grid.GetRowData(4)};
    EXPECT_NE(twins[0], twins[1]) << "two classes of one display name are both listed";
    for (const cClass* twin : {cBrowserTwinA::GetStaticClass(), cBrowserTwinB::GetStaticClass()})
        EXPECT_TRUE(twins[0] == twin || twins[1] == twin);
    EXPECT_EQ(grid.GetIsCollapsed(1), kGridExpanded);
    // Row 6 is cBrowserLeaf: even a class with nothing below it is marked as a node of the
    // outline.
    EXPECT_TRUE(grid.GetIsSubtotal(6));
    EXPECT_EQ(grid.GetCellAlignment(5, 0), kGridAlignLeftCenter);
}

TEST_F(ClassBrowserTest, OkChoosesTheCurrentRowsClassAndRefusesTheHeader)
{
    CGridCtrl& grid = Open();
    // Row 0 is the header and stands for no class, so OK must give the message and leave the
    // dialog open for another try.
    grid.SetRow(0);
    browser.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    EXPECT_EQ(boxes, (std::vector<std::string>{CClassBrowserDialog::kNoClassSelected}));
    EXPECT_TRUE(browser.IsWindowVisible()) << "the dialog stays open";

    // Row 6 is cBrowserLeaf, counted with the header as row 0. The double click goes in through
    // the grid's events, the way the control itself reports it.
    grid.SetRow(6);
    grid.GetEvents()->OnDblClick();
    EXPECT_EQ(browser.GetChosenClass(), cBrowserLeaf::GetStaticClass()) << "a double click is OK";
    EXPECT_FALSE(browser.IsWindowVisible());
}

TEST_F(ClassBrowserTest, SelectClassRowFindsAClassShownUnderItsDisplayName)
{
    CGridCtrl& grid = Open();
    // The class is found in row 2 although that row reads "Alpha", so the match cannot be on the
    // class name.
    browser.SelectClassRow(cBrowserZeta::GetStaticClass());
    EXPECT_EQ(grid.GetRow(), 2);
    EXPECT_EQ(grid.GetShownRow(), 2);
    // The current row is already 2 here, so a failed search that reset the selection would show.
    browser.SelectClassRow(cBrowserLonely::GetStaticClass());
    EXPECT_EQ(grid.GetRow(), 2) << "a class not in the tree selects nothing";
}
