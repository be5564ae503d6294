// The property window without a display: captions, the editors' context
// menus and their commands (scripted menus, class browser, file dialogs and
// message boxes), the keyframe button, and what SaveState keeps.
#include "Editor/Windows/PropertyDialog.h"

#include "Common/Reflection/MultiObject.h"
#include "Editor/Windows/EditorClipboard.h"
#include "Editor/Windows/ObjectFile.h"
#include "Editor/Windows/ObjectKeyframer.h"
#include "Editor/Windows/ObjectPropertyEditors.h"
#include "Editor/Windows/PropertyFixtures.h"
#include "Platform/Framework/GridCtrl.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/WindowMessages.h"

#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using G = cPropertyGrid;

// Answers the class browser and the file dialogs from fields the test fills in. askedRoot keeps
// the class the last browser question started from, so a test can check which class a property
// demands.
class cScriptedChoosers : public cObjectChoosers
{
public:
    cClass* ChooseClass(cClass* root) override
    {
        askedRoot = root;
        return chosen;
    }
    bool ChooseLoadPath(CString& path) override { return Choose(loadPath, path); }
    bool ChooseSavePath(CString& path) override { return Choose(savePath, path); }

    cClass* chosen = nullptr;
    cClass* askedRoot = nullptr;
    CString loadPath;
    CString savePath;

private:
    // An empty scripted path plays a cancelled dialog: the path is still overwritten, but the
    // result is false.
    static bool Choose(const CString& scripted, CString& path)
    {
        path = scripted;
        return !scripted.IsEmpty();
    }
};

// A menu item as offered: its text and whether it is enabled.
struct cOffered
{
    std::string text;
    bool enabled;
    // Lets whole menus be compared as vectors, so order, text and enabled state must all agree.
    bool operator==(const cOffered&) const = default;
};

// Runs a property window over one cTestThing, with message boxes, popup menus and choosers all
// answered by the test. Commands travel through the window's messages and the grid's events, and
// the tests then look at the object, the grid and the collected boxes.
class PropertyDialogTest : public testing::Test
{
protected:
    PropertyDialogTest()
    {
        // Set before the registry key is chosen, so that a configuration folder looked up through
        // this variable lies in the temporary tree.
        setenv("XDG_CONFIG_HOME", (tree.Root() / "config").c_str(), 1);
        app.SetRegistryKey("VantrelTests");
        previousBoxes = SetMessageBoxHandler([this](const char* text, const char*, unsigned) {
            boxes.push_back(text);
            return IDOK;
        });
        // Each menu replaces the record of the one before. The returned choice is the command
        // picked, and 0 leaves the menu without one.
        previousMenus = SetPopupMenuHandler([this](const CMenu& menu) {
            offered.clear();
            for (const CMenu::cItem& item : menu.GetItems())
                offered.push_back({item.text.GetString(), item.enabled});
            return choice;
        });
        previousChoosers = SetObjectChoosers(&choosers);
        dialog.SetProfileSection("Properties");
        EXPECT_TRUE(dialog.CreateWindow(nullptr));
        // OwnRow builds on this order: sorted by name, "Embedded" and its rows come before
        // "Items", while "Label", "Part", "Plain", "Size" and "Speed" come after it.
        dialog.SetSortNames(true);
        // The clipboard is one shared instance, so it is emptied before and after each test to
        // keep entries from leaking into the next.
        cEditorClipboard::Instance().Clear();
    }

    ~PropertyDialogTest() override
    {
        // The window lets go first, while the object and the handlers are still in place: a row
        // that goes can write back to its object, as the keyframe test shows.
        dialog.SetObject(nullptr);
        cEditorClipboard::Instance().Clear();
        SetObjectChoosers(previousChoosers);
        SetPopupMenuHandler(std::move(previousMenus));
        SetMessageBoxHandler(std::move(previousBoxes));
    }

    CGridCtrl& Grid() const { return *dialog.GetGridControl(); }

    // Returns the first match at or after the given row. A missing text records a failure but does
    // not stop the test, and the caller goes on with -1. Commands can rebuild the rows, so look a
    // row up again after each one.
    int RowOf(const char* text, int from = G::kRootRow) const
    {
        for (int row = from; row < Grid().GetRows(); ++row)
            if (Grid().GetCellText(row, G::kNameCol) == text)
                return row;
        ADD_FAILURE() << "no row " << text;
        return -1;
    }

    // The object's own row of that name: past the rows of the embedded object.
    int OwnRow(const char* text) const
    {
        // The array's header text carries its count, such as "Items(1)", so this works only while
        // the grid shows this object with its present number of elements. Element rows follow the
        // header too, so a name they share, such as "Label", is found there first if there are
        // elements.
        const std::string items = "Items(" + std::to_string(thing.GetItemCount()) + ")";
        return RowOf(text, RowOf(items.c_str()));
    }

    // A right click on the row, then the menu item of that command (0: none).
    void Command(int row, UINT id)
    {
        // The menu belongs to the current row, so the row is set first. The choice must also be in
        // place beforehand, because the menu handler returns it while the message is being sent.
        Grid().SetRow(row);
        choice = id;
        // A row without a menu never calls the handler; clearing here makes such a row read as an
        // empty menu instead of the previous one.
        offered.clear();
        dialog.SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
    }

    // Opens the menu and leaves it without a command, so looking at a menu changes nothing in the
    // object.
    std::vector<cOffered> MenuOf(int row)
    {
        Command(row, 0);
        return offered;
    }

    void PressButton(int row)
    {
        Grid().SetRow(row);
        Grid().GetEvents()->OnCellButtonClick(row, G::kButtonCol);
    }

    void DoubleClick(int row)
    {
        Grid().SetRow(row);
        Grid().GetEvents()->OnDblClick();
    }

    // Clipboard entries labelled by the texts.
    static void FillClipboard(std::initializer_list<const char*> labels)
    {
        // Sized once and never grown, so the addresses collected below stay valid. The parts end
        // with this function while the tests paste later, which relies on the clipboard keeping
        // clones.
        std::vector<cTestA> parts(labels.size());
        std::vector<const cObject*> objects;
        size_t i = 0;
        for (const char* label : labels)
        {
            parts[i].SetLabel(label);
            objects.push_back(&parts[i++]);
        }
        cEditorClipboard::Instance().Replace(objects);
    }

    std::string File(const char* name) const { return (tree.Root() / name).string(); }

    cTempTree tree;
    CWinApp app{"PropertyDialogTest"};
    cScriptedChoosers choosers;
    // Borrowed from whoever installed it before, and handed back by the destructor.
    cObjectChoosers* previousChoosers;
    tMessageBoxHandler previousBoxes;
    tPopupMenuHandler previousMenus;
    std::vector<std::string> boxes;
    std::vector<cOffered> offered;
    UINT choice = 0;
    // Declared before the dialog and therefore destroyed after it, so the window never outlives
    // the object it shows.
    cTestThing thing;
    CPropertyDialog dialog;
};

const std::vector<cOffered> kPointerMenu = {{"&Set", true},   {"&Clear", true}, {"&Cut", true},  {"&Copy", true},
                                            {"&Paste", true}, {"&Load", true},  {"&Save", true}};
const std::vector<cOffered> kArrayMenu = {{"&Add", true}, {"&Paste First", true}, {"&Paste Last", true}, {"&Load", true}};
const std::vector<cOffered> kElementMenu = {{"&Delete", true},  {"&Cut", true},       {"&Copy", true}, {"&Paste", true},
                                            {"&Move Up", true}, {"&Move Down", true}, {"&Save", true}};
// What pointer and element rows still offer in a read-only grid; the array header has no menu
// there at all.
const std::vector<cOffered> kReadingMenu = {{"&Copy", true}, {"&Save", true}};
} // namespace

TEST_F(PropertyDialogTest, TheCaptionNamesTheObject)
{
    dialog.SetObject(nullptr);
    EXPECT_EQ(dialog.GetWindowText(), "Properties - <Unknown object>");
    EXPECT_EQ(Grid().GetRows(), 2) << "header and root";
    cTestNamed tank;
    tank.SetName("Tank1");
    dialog.SetObject(&tank);
    EXPECT_EQ(dialog.GetWindowText(), "Properties - Tank1");
    // An object without a name is captioned by its class in parentheses. The switch also takes the
    // local tank out of the window before it goes out of scope.
    dialog.SetObject(&thing);
    EXPECT_EQ(dialog.GetWindowText(), "Properties - (cTestThing)");
    EXPECT_EQ(dialog.GetObject(), &thing);
    dialog.SetReadOnly(true);
    dialog.SetObject(nullptr);
    EXPECT_EQ(dialog.GetWindowText(), "Properties - <Unknown object> (Read only)");
}

TEST_F(PropertyDialogTest, EachKindOffersItsMenu)
{
    // The index -1 appends. The new element belongs to thing from here on.
    thing.InsertItem(new cTestA, -1);
    dialog.SetObject(&thing);
    EXPECT_EQ(MenuOf(OwnRow("Part")), kPointerMenu);
    EXPECT_EQ(MenuOf(OwnRow("Locked")), kPointerMenu) << "attribute 7 keeps a pointer's full menu";
    EXPECT_TRUE(MenuOf(RowOf("Embedded")).empty()) << "attribute 4: no menu at all";
    EXPECT_EQ(MenuOf(RowOf("Items(1)")), kArrayMenu);
    // The search starts at the array's header, so a row with the same text further up cannot be
    // taken for the element.
    EXPECT_EQ(MenuOf(RowOf("<cTestA>", RowOf("Items(1)"))), kElementMenu);
    EXPECT_TRUE(MenuOf(OwnRow("Speed")).empty());

    dialog.SetReadOnly(true);
    // Set again after the switch, so the checks below run on rows built in the read-only state.
    dialog.SetObject(&thing);
    EXPECT_EQ(MenuOf(OwnRow("Part")), kReadingMenu);
    EXPECT_TRUE(MenuOf(RowOf("Items(1)")).empty());
    EXPECT_EQ(MenuOf(RowOf("<cTestA>", RowOf("Items(1)"))), kReadingMenu);
    // The scripted menu can return a command it did not offer: Clear is sent to a row that lists
    // only Copy and Save. The double click would add an element in an editable grid.
    Command(OwnRow("Part"), kCommandClear);
    DoubleClick(RowOf("Items(1)"));
    EXPECT_EQ(thing.GetItemCount(), 1) << "a read-only grid adds nothing";
}

TEST_F(PropertyDialogTest, PointerCommandsSetClearCopyAndPasteClones)
{
    dialog.SetObject(&thing);
    // The browser is asked with cTestA, the class the property requires, and the test picks the
    // derived cTestA2, which has to be accepted.
    choosers.chosen = cTestA2::GetStaticClass();
    Command(OwnRow("Part"), kCommandSet);
    EXPECT_EQ(choosers.askedRoot, cTestA::GetStaticClass());
    ASSERT_NE(thing.GetPart(), nullptr);
    EXPECT_TRUE(thing.GetPart()->IsA<cTestA2>());
    EXPECT_EQ(Grid().GetCellText(OwnRow("Part"), G::kValueCol), "Second A") << "the class's display name";
    EXPECT_EQ(Grid().GetRowOutlineLevel(OwnRow("Part") + 1), 3) << "the new object's rows below";

    thing.GetPart()->SetLabel("copied");
    Command(OwnRow("Part"), kCommandCopy);
    ASSERT_EQ(cEditorClipboard::Instance().GetCount(), 1);
    EXPECT_NE(cEditorClipboard::Instance().GetAt(0), thing.GetPart()) << "a clone";
    // Pasting into a second property shows that copying and pasting each make their own clone:
    // Part, the clipboard entry and Plain are three separate objects.
    Command(OwnRow("Plain"), kCommandPaste);
    ASSERT_NE(thing.GetPlain(), nullptr);
    EXPECT_EQ(thing.GetPlain()->GetLabel(), "copied");
    EXPECT_NE(thing.GetPlain(), cEditorClipboard::Instance().GetAt(0)) << "pasted as a clone";

    Command(OwnRow("Part"), kCommandCut);
    EXPECT_EQ(thing.GetPart(), nullptr);
    Command(OwnRow("Plain"), kCommandClear);
    EXPECT_EQ(thing.GetPlain(), nullptr);
    EXPECT_EQ(Grid().GetCellText(OwnRow("Plain"), G::kValueCol), "<NULL>");
    // The chooser still holds cTestA2 from above, so a double click on the empty pointer works
    // like Set and creates one.
    DoubleClick(OwnRow("Plain"));
    EXPECT_NE(thing.GetPlain(), nullptr) << "a double click sets";
    EXPECT_EQ(choosers.askedRoot, cTestA::GetStaticClass()) << "without attribute 1: the getter's class";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PropertyDialogTest, AnObjectOfAnotherClassIsRefused)
{
    dialog.SetObject(&thing);
    cTestB other;
    // The clipboard accepts an object of any class; the fitting is checked only when it is pasted
    // into a property.
    cEditorClipboard::Instance().Replace({&other});
    Command(OwnRow("Part"), kCommandPaste);
    EXPECT_EQ(thing.GetPart(), nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Required Class Mismatch!!\n Required:cTestA \n Target:cTestB");
    // Emptied so that the count below belongs to the second paste alone.
    boxes.clear();
    Command(OwnRow("Plain"), kCommandPaste);
    EXPECT_EQ(thing.GetPlain(), nullptr) << "the getter's class counts without attribute 1";
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(PropertyDialogTest, ArrayCommandsPasteAddAndMoveElements)
{
    thing.InsertItem(new cTestA, -1);
    thing.GetItem(0)->SetLabel("old");
    dialog.SetObject(&thing);
    FillClipboard({"a", "b", "c"});
    // The three entries go in front as a block and keep their order. The count in the header grows
    // from 1 to 4, so the next command looks for "Items(4)".
    Command(RowOf("Items(1)"), kCommandPasteFirst);
    EXPECT_EQ(thing.ItemLabels(), "a,b,c,old");
    Command(RowOf("Items(4)"), kCommandPasteLast);
    EXPECT_EQ(thing.ItemLabels(), "a,b,c,old,a,b,c");

    // Asks the array's editor for its rows at each use, because a command may have rebuilt them.
    // The fixed header text makes this valid only while there are seven elements, which moving
    // does not change.
    const auto elementRow = [&](int index) {
        auto* editor = static_cast<cArrayPropertyEditor*>(dialog.GetGrid()->GetRowEditor(RowOf("Items(7)")));
        return editor->GetElementRows()[index];
    };
    Command(elementRow(0), kCommandMoveUp);
    EXPECT_EQ(thing.ItemLabels(), "a,b,c,old,a,b,c") << "the first cannot move up";
    Command(elementRow(6), kCommandMoveDown);
    EXPECT_EQ(thing.ItemLabels(), "a,b,c,old,a,b,c") << "the last cannot move down";
    // Index 3 is "old"; it changes places with "c" at index 2, and the other five stay where they
    // are.
    Command(elementRow(3), kCommandMoveUp);
    EXPECT_EQ(thing.ItemLabels(), "a,b,old,c,a,b,c");
    Command(elementRow(0), kCommandMoveDown);
    EXPECT_EQ(thing.ItemLabels(), "b,a,old,c,a,b,c");
    // The target is "old" at index 2, so the clipboard lands at indexes 3 to 5 and seven elements
    // become ten.
    Command(elementRow(2), kCommandPaste);
    EXPECT_EQ(thing.ItemLabels(), "b,a,old,a,b,c,c,a,b,c") << "after the element, in clipboard order";

    choosers.chosen = cTestA2::GetStaticClass();
    // The new element goes to the end, at index 10 of 11.
    DoubleClick(RowOf("Items(10)"));
    EXPECT_EQ(choosers.askedRoot, cTestA::GetStaticClass()) << "a class with derived classes is chosen";
    ASSERT_EQ(thing.GetItemCount(), 11);
    EXPECT_TRUE(thing.GetItem(10)->IsA<cTestA2>());
    const int array = RowOf("Items(11)");
    const int added = static_cast<cArrayPropertyEditor*>(dialog.GetGrid()->GetRowEditor(array))->GetElementRows()[10];
    EXPECT_EQ(Grid().GetRowOutlineLevel(added), Grid().GetRowOutlineLevel(array) + 2) << "an element two levels down";
    EXPECT_EQ(Grid().GetRowOutlineLevel(added + 1), Grid().GetRowOutlineLevel(array) + 3) << "its properties";
}

TEST_F(PropertyDialogTest, DeleteAndCutTakeTheSelectedElementsWhileTheirEditorRuns)
{
    for (const char* label : {"a", "b", "c", "d"})
    {
        thing.InsertItem(new cTestA, -1);
        thing.GetItem(thing.GetItemCount() - 1)->SetLabel(label);
    }
    dialog.SetObject(&thing);
    const auto elementRow = [&](const char* header, int index) {
        auto* editor = static_cast<cArrayPropertyEditor*>(dialog.GetGrid()->GetRowEditor(RowOf(header)));
        return editor->GetElementRows()[index];
    };
    // The right click only fixes the target row, since no choice is set. The selection of elements
    // 1 and 2 is made afterwards and Delete is sent on its own, so the command has to act on the
    // selection and not just on the target.
    Grid().SetRow(elementRow("Items(4)", 1));
    dialog.SendMessage(WM_CONTEXTMENU, 0, 0);
    Grid().Select(cGridRange{elementRow("Items(4)", 1), 0, elementRow("Items(4)", 2), 0});
    dialog.SendMessage(WM_COMMAND, kCommandDelete, 0);
    EXPECT_EQ(thing.ItemLabels(), "a,d") << "both selected rows";
    // The row the menu was opened on is among the deleted ones, so the window must forget it; a
    // stale target would let the next command reach an editor that is gone.
    EXPECT_EQ(dialog.GetMenuTarget(), nullptr) << "the target's row went";
    dialog.SendMessage(WM_COMMAND, kCommandDelete, 0);
    EXPECT_EQ(thing.ItemLabels(), "a,d") << "no target, no command";

    // The list is down to "a,d", so index 1 is "d", and it alone ends up on the clipboard.
    Command(elementRow("Items(2)", 1), kCommandCut);
    EXPECT_EQ(thing.ItemLabels(), "a");
    ASSERT_EQ(cEditorClipboard::Instance().GetCount(), 1);
    Command(elementRow("Items(1)", 0), kCommandDelete);
    EXPECT_EQ(thing.GetItemCount(), 0);
    // Level 2 is that of the object's own properties. An element row would lie two levels below
    // the header, so the next row is already another property.
    EXPECT_EQ(Grid().GetRowOutlineLevel(RowOf("Items(0)") + 1), 2) << "no element rows left";
}

TEST_F(PropertyDialogTest, ObjectsGoToFilesAndComeBackAsTheyWere)
{
    // A derived class holding an inner object: the load must bring back the exact class and the
    // nested value, not just the label. The part is set before the window shows the object.
    thing.SetPart(new cTestA2);
    thing.GetPart()->SetLabel("saved");
    thing.GetPart()->SetInner(new cTestB);
    thing.GetPart()->GetInner()->SetSides(5);
    dialog.SetObject(&thing);
    choosers.savePath = File("Part Copy.inf").c_str();
    Command(OwnRow("Part"), kCommandSave);
    ASSERT_TRUE(std::ifstream(File("Part Copy.inf")).good()) << "saved under the path as chosen";
    choosers.loadPath = choosers.savePath;
    // Loaded into another property than the one saved, so the result cannot be left over from the
    // original part.
    Command(OwnRow("Plain"), kCommandLoad);
    ASSERT_NE(thing.GetPlain(), nullptr);
    EXPECT_TRUE(thing.GetPlain()->IsA<cTestA2>());
    EXPECT_EQ(thing.GetPlain()->GetLabel(), "saved");
    ASSERT_NE(thing.GetPlain()->GetInner(), nullptr);
    EXPECT_EQ(thing.GetPlain()->GetInner()->GetSides(), 5);
    // On the array's header, Load adds the object as an element, taking the count from 0 to 1.
    Command(RowOf("Items(0)"), kCommandLoad);
    EXPECT_EQ(thing.GetItemCount(), 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PropertyDialogTest, AFileThatCannotGiveAFittingObjectChangesNothing)
{
    {
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // fully written before they are loaded.
        std::ofstream(File("other.inf")) << "[ : cTestB]\n{\nSides = 9\n}\n";
        std::ofstream(File("broken.inf")) << "[ : cTestA]\n{\nLabel = x\n}\n}\n";
        std::ofstream(File("empty.inf")) << "Label = x\n";
    }
    dialog.SetObject(&thing);
    // Four ways to fail: a readable object of an unfit class, a closing brace too many, a property
    // without a section head, and a file that was never written. Each must give one box and leave
    // Part empty.
    const struct
    {
        const char* file;
        const char* box;
    } kCases[] = {
        {"other.inf", "Required Class Mismatch!!\n Required:cTestA \n Target:cTestB"},
        {"broken.inf", "Cannot load an object from "},
        {"empty.inf", "Cannot load an object from "},
        {"missing.inf", "Cannot load an object from "},
    };
    for (const auto& entry : kCases)
    {
        boxes.clear();
        choosers.loadPath = File(entry.file).c_str();
        Command(OwnRow("Part"), kCommandLoad);
        EXPECT_EQ(thing.GetPart(), nullptr) << entry.file;
        ASSERT_EQ(boxes.size(), 1u) << entry.file;
        // rfind with position 0 tests for a prefix, so the text after it, such as the file's name,
        // may differ.
        EXPECT_EQ(boxes[0].rfind(entry.box, 0), 0u) << boxes[0];
        if (std::string(entry.box).rfind("Cannot", 0) == 0)
        {
            EXPECT_NE(boxes[0].find(entry.file), std::string::npos) << "the box names the file";
        }
    }
    choosers.loadPath.Empty();
    Command(OwnRow("Part"), kCommandLoad);
    // The one box counted here is left from the last case of the loop; the cancelled load adds
    // none.
    EXPECT_EQ(boxes.size(), 1u) << "a cancelled dialog says nothing";

    boxes.clear();
    thing.SetPart(new cTestA);
    dialog.SetObject(&thing);
    // The folder does not exist, so the file cannot be created and the failure has to be reported.
    choosers.savePath = File("no such folder/part.inf").c_str();
    Command(OwnRow("Part"), kCommandSave);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Cannot save the object to ", 0), 0u) << boxes[0];
}

TEST_F(PropertyDialogTest, ARefusalOfTheSetterIsShownAndTheNewObjectDeleted)
{
    cTestThing second;
    thing.SetPart(new cTestA);
    second.SetPart(new cTestA);
    // The proxy stands for both objects at once, and its property refuses to take an object. The
    // refusal must reach the user as a box, with the existing parts left alone.
    cMultiObject selection;
    selection.AddObject(&thing);
    selection.AddObject(&second);
    selection.Rebuild();
    dialog.SetObject(&selection);
    choosers.chosen = cTestA::GetStaticClass();
    Command(RowOf("Part"), kCommandSet);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Setting of cObject in MultiProperty not supported!");
    EXPECT_NE(thing.GetPart(), nullptr);
    // The proxy and the second object are locals that end before the fixture's destructor runs, so
    // the window must let go of them here.
    dialog.SetObject(nullptr);
}

TEST_F(PropertyDialogTest, TheKeyframeButtonOpensAndClosesTheWindowOfItsRow)
{
    thing.GetSize()->keys.Add({10.0f, 1.0f});
    dialog.SetObject(&thing);
    const int size = OwnRow("Size");
    PressButton(size);
    auto* editor = static_cast<cKeyedValuePropertyEditor*>(dialog.GetGrid()->GetRowEditor(size));
    ASSERT_NE(editor->GetKeyframer(), nullptr);
    EXPECT_TRUE(editor->GetKeyframer()->IsWindowVisible());
    EXPECT_EQ(editor->GetKeyframer()->GetWindowText(), "KeyFrame Editor - Size {Keyed Float}");
    PressButton(size);
    EXPECT_EQ(editor->GetKeyframer(), nullptr) << "the second press closes it";

    PressButton(size);
    // Its own button only hides the window; the editor still holds it. The next press therefore
    // has to go by visibility, not by whether a window exists, or it would close instead of open.
    editor->GetKeyframer()->SendMessage(WM_COMMAND, MAKEWPARAM(CTrackeditorDlg::kCloseId, BN_CLICKED), 0);
    EXPECT_FALSE(editor->GetKeyframer()->IsWindowVisible());
    PressButton(size);
    ASSERT_NE(editor->GetKeyframer(), nullptr) << "closed by its own button: the press opens it again";
    EXPECT_TRUE(editor->GetKeyframer()->IsWindowVisible());

    editor->GetKeyframer()->GetTrackEdit().SetChannelValue(0, 33.0f);
    // The object is changed behind the open window's back. Finding 33 instead of 0 afterwards
    // shows that the window wrote its value back when the row went.
    thing.GetSize()->keys[0].value = 0.0f;
    dialog.SetObject(nullptr);
    EXPECT_FLOAT_EQ(thing.GetSize()->keys[0].value, 33.0f) << "written back as the row goes";
}

TEST_F(PropertyDialogTest, TheValueEditorOfAPropertyRunsFromItsButton)
{
    dialog.SetObject(&thing);
    // The counter is static and shared by all users of the editor, so it starts from zero here.
    cTestTextEditor::s_Runs = 0;
    PressButton(OwnRow("Label"));
    EXPECT_EQ(cTestTextEditor::s_Runs, 1);
    EXPECT_EQ(thing.GetLabel(), "edited");
    EXPECT_EQ(Grid().GetCellText(OwnRow("Label"), G::kValueCol), "edited");
}

TEST_F(PropertyDialogTest, SaveStateKeepsWidthsButNeverTheVisibility)
{
    dialog.SetObject(&thing);
    Grid().SetColWidth(G::kNameCol, 1800);
    dialog.SaveState();
    // The default of -1 stands for a missing entry: getting it for "Visible" shows that nothing
    // was stored, while any other value for "Right" shows that the position was.
    EXPECT_EQ(app.GetProfileInt("Properties", "colNameWidth", -1), 1800);
    EXPECT_EQ(app.GetProfileInt("Properties", "Visible", -1), -1);
    EXPECT_NE(app.GetProfileInt("Properties", "Right", -1), -1) << "the place is kept";
}

TEST_F(PropertyDialogTest, EscapeInTheGridHidesTheWindowAndEnterDoesNothing)
{
    dialog.ShowWindow(SW_SHOW);
    MSG enter;
    enter.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    // Enter goes through PreTranslateMessage, where a dialog would usually take it as OK and
    // close; here the window must stay visible.
    dialog.PreTranslateMessage(&enter);
    EXPECT_TRUE(dialog.IsWindowVisible());
    Grid().GetEvents()->OnKeyDown(VK_ESCAPE, 0);
    EXPECT_FALSE(dialog.IsWindowVisible());
}
