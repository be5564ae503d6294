// Dialogs without a display: the dialog and its controls are objects alone,
// made from a template, filled by data exchange and driven by the same
// WM_COMMAND records and keys a user's actions produce.
#include "Platform/Framework/Dialog.h"

#include "Platform/Framework/CommonDialogs.h"

#include "Platform/Framework/Input.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/WindowMessages.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
enum : int
{
    kName = 100,
    kCount = 101,
    kNames = 102,
    kEnabled = 103,
    kKind = 104,
    kNotes = 105,
    kApply = 106,
};
constexpr UINT kTemplateId = 64001;

// Places are left, top, width and height in dialog units, not pixels. The first edit has a text of
// its own so that a test can tell it from the value that data exchange puts there. Apply carries
// the default button style, though its id is not IDOK.
const cDialogItemTemplate kItems[] = {
    {kName, eDialogItem::eEdit, "first", {8, 8, 80, 12}, 0},
    {kCount, eDialogItem::eEdit, "", {8, 24, 80, 12}, 0},
    {kNames, eDialogItem::eListBox, "", {100, 8, 60, 60}, LBS_SORT | LBS_EXTENDEDSEL | LBS_NOTIFY},
    {kEnabled, eDialogItem::eCheckBox, "Enabled", {8, 40, 80, 10}, 0},
    {kKind, eDialogItem::eComboBox, "", {8, 56, 80, 60}, CBS_DROPDOWNLIST},
    {kNotes, eDialogItem::eEdit, "", {8, 72, 80, 30}, ES_MULTILINE},
    {kApply, eDialogItem::eButton, "Apply", {60, 110, 40, 14}, BS_DEFPUSHBUTTON},
    {IDCANCEL, eDialogItem::eButton, "Cancel", {110, 110, 40, 14}, 0},
};
// Dialogs refer to this template by kTemplateId, not by its name.
const cDialogTemplate kTemplate(kTemplateId, "Fixture", {0, 0, 170, 130}, WS_THICKFRAME, kItems);

// Logs the order of the creation callbacks in events and the commands it receives in commands, so
// that tests can compare whole sequences. The public members are what data exchange fills the
// controls from and reads them back into.
class cFixtureDialog : public CDialog
{
public:
    cFixtureDialog() : CDialog(kTemplateId) {}

    CString name = "Alpha";
    int count = 3;
    int enabled = BST_CHECKED;
    int kind = 1;
    std::vector<std::string> events;
    std::vector<UINT> commands;

protected:
    int OnCreate() override
    {
        // Notes whether the controls exist yet; the creation test expects that they do not.
        events.push_back(GetDlgItem(kName) ? "create with controls" : "create");
        return 0;
    }
    void OnSize(UINT, int width, int height) override
    {
        events.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
    }
    BOOL OnInitDialog() override
    {
        CComboBox* combo = GetDialogItem<CComboBox>(*this, kKind);
        // The strings must be in place before the base OnInitDialog, which runs the data exchange:
        // selecting index 1 needs an item there.
        for (const char* item : {"none", "some", "all"})
            combo->AddString(item);
        events.push_back("init");
        return CDialog::OnInitDialog();
    }
    // Serves both directions: dx decides whether the members go to the controls or the controls to
    // the members.
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, kName, name);
        DDX_Text(dx, kCount, count);
        DDX_Check(dx, kEnabled, enabled);
        DDX_CBIndex(dx, kKind, kind);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Logged before it is handled, so commands that end the dialog are listed too.
        commands.push_back(static_cast<UINT>(wParam));
        if (LOWORD(wParam) == kApply && HIWORD(wParam) == BN_CLICKED)
        {
            // Apply has its own id, so the base class would not take it for OK. Cancel goes on to
            // the base below.
            OnOK();
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
};

class DialogTest : public testing::Test
{
protected:
    DialogTest()
    {
        // Message boxes are answered with OK at once and their text is kept, so a refusal can be
        // checked without a display.
        previous = SetMessageBoxHandler([this](const char* text, const char*, unsigned) {
            boxes.push_back(text);
            return IDOK;
        });
    }
    // The handler points at this fixture, so it must be replaced before the fixture is gone.
    ~DialogTest() override { SetMessageBoxHandler(std::move(previous)); }

    // TRUE means that the dialog used the key itself.
    BOOL Key(UINT key)
    {
        MSG message;
        message.message = WM_KEYDOWN;
        message.wParam = key;
        return dialog.PreTranslateMessage(&message);
    }

    cFixtureDialog dialog;
    std::vector<std::string> boxes;
    tMessageBoxHandler previous;
};
} // namespace

TEST_F(DialogTest, CreationMakesTheControlsThenSizesAndFillsThem)
{
    ASSERT_TRUE(dialog.Create(kTemplateId));
    // The size follows from the template in pixels: 170 * 6 / 4 = 255 and 130 * 13 / 8 = 211.25,
    // cut to 211.
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"create", "size 255x211", "init"}));
    EXPECT_EQ(dialog.GetWindowText(), "Fixture");
    EXPECT_FALSE(dialog.IsWindowVisible()) << "a modeless dialog starts hidden";
    EXPECT_EQ(dialog.GetDlgItem(kName)->GetWindowText(), "Alpha") << "the member, not the template's text";
    EXPECT_EQ(dialog.GetDlgItem(kCount)->GetWindowText(), "3");
    EXPECT_EQ(GetDialogItem<CButton>(dialog, kEnabled)->GetCheck(), BST_CHECKED);
    EXPECT_EQ(GetDialogItem<CComboBox>(dialog, kKind)->GetCurSel(), 1);
    EXPECT_EQ(GetDialogItem<CListBox>(dialog, kName), nullptr) << "an edit is no list box";
    EXPECT_EQ(dialog.GetDlgItem(999), nullptr);
    EXPECT_EQ(dialog.GetDefID(), kApply);

    RECT place;
    dialog.GetDlgItem(kNames)->GetWindowRect(&place);
    // Left is 100 * 6 / 4 = 150 and right (100 + 60) * 6 / 4 = 240. Bottom is (8 + 60) * 13 / 8 =
    // 110.5, cut to 110.
    EXPECT_EQ(place, (RECT{150, 13, 240, 110})) << "dialog units: 6/4 across, 13/8 down";
    EXPECT_FALSE(dialog.Create(kTemplateId)) << "once only";
}

TEST_F(DialogTest, OkReadsTheControlsBackAndRefusesWhatIsNoNumber)
{
    ASSERT_TRUE(dialog.Create(kTemplateId));
    // Create leaves the dialog hidden, so without this the later check that it has ended would
    // prove nothing.
    dialog.ShowWindow(SW_SHOW);
    dialog.GetDlgItem(kName)->SetWindowText("Beta");
    dialog.GetDlgItem(kCount)->SetWindowText("12x");
    GetDialogItem<CButton>(dialog, kEnabled)->SetCheck(BST_UNCHECKED);
    GetDialogItem<CComboBox>(dialog, kKind)->SetCurSel(2);

    // Runs through OnCommand to OnOK, which reads the controls. "12x" is no whole number, so the
    // user is told and the dialog does not end.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(kApply, BN_CLICKED));
    EXPECT_EQ(boxes, (std::vector<std::string>{"Please enter an integer."}));
    EXPECT_TRUE(dialog.IsWindowVisible()) << "the dialog stays open";

    // Blanks around the number and a plus sign are accepted.
    dialog.GetDlgItem(kCount)->SetWindowText(" +42 ");
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(kApply, BN_CLICKED));
    EXPECT_FALSE(dialog.IsWindowVisible()) << "ended";
    EXPECT_EQ(dialog.name, "Beta");
    EXPECT_EQ(dialog.count, 42);
    EXPECT_EQ(dialog.enabled, BST_UNCHECKED);
    EXPECT_EQ(dialog.kind, 2);
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscapeCancels)
{
    ASSERT_TRUE(dialog.Create(kTemplateId));
    EXPECT_TRUE(Key(VK_RETURN));
    EXPECT_TRUE(Key(VK_ESCAPE));
    EXPECT_FALSE(Key('A'));
    // Enter becomes a click on the default button, here Apply, and Escape a click on Cancel.
    // Escape still arrives although Enter has already ended the dialog. The letter is left alone
    // and adds no command.
    EXPECT_EQ(dialog.commands, (std::vector<UINT>{MAKEWPARAM(kApply, BN_CLICKED), MAKEWPARAM(IDCANCEL, BN_CLICKED)}));
}

TEST_F(DialogTest, WithoutADisplayAModalDialogIsCancelled)
{
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(dialog.IsCreated());
    // No template has this id. DoModal then returns -1, which a caller can tell from a cancelled
    // dialog.
    CDialog unknown(64999);
    EXPECT_FALSE(unknown.Create(64999));
    EXPECT_EQ(unknown.DoModal(), -1);
}

TEST_F(DialogTest, ListBoxesSortAndSelectAsTheirStyleSays)
{
    ASSERT_TRUE(dialog.Create(kTemplateId));
    CListBox* list = GetDialogItem<CListBox>(dialog, kNames);
    for (const char* name : {"delta", "Bravo", "alpha", "Charlie", "bravo"})
        list->AddString(name);
    std::vector<std::string> names;
    for (int i = 0; i < list->GetCount(); ++i)
        names.push_back(list->GetText(i).GetString());
    // Sorting ignores case, and of two equal names the one added first stays first.
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Bravo", "bravo", "Charlie", "delta"}));
    EXPECT_EQ(list->FindStringExact(-1, "CHARLIE"), 3);
    // The search begins after the given index: it tries 4 and then goes on from 0. With -1 it
    // begins at the top.
    EXPECT_EQ(list->FindStringExact(3, "alpha"), 0) << "the search wraps around";
    EXPECT_EQ(list->FindStringExact(-1, "echo"), LB_ERR);

    list->SetSel(1);
    list->SetSel(4);
    int selected[5] = {};
    EXPECT_EQ(list->GetSelItems(5, selected), 2);
    EXPECT_EQ(selected[1], 4);
    // Returns how many items are left. "delta" moves from 4 to 3 and stays selected, while the
    // selection of the deleted item goes with it.
    EXPECT_EQ(list->DeleteString(1), 4);
    EXPECT_EQ(list->GetSelCount(), 1);
    EXPECT_EQ(list->GetSel(3), 1) << "the selection moves with its item";
    EXPECT_EQ(list->DeleteString(9), LB_ERR);
    EXPECT_EQ(list->SetCurSel(0), LB_ERR) << "an extended list selects with SetSel";
    // Index -1 stands for all items.
    list->SetSel(-1, FALSE);
    EXPECT_EQ(list->GetSelCount(), 0);
    EXPECT_EQ(list->InsertString(0, "zulu"), 0) << "InsertString does not sort";
}

TEST_F(DialogTest, AMultiLineEditKeepsItsLinesApartWithCrLf)
{
    ASSERT_TRUE(dialog.Create(kTemplateId));
    CEdit* notes = GetDialogItem<CEdit>(dialog, kNotes);
    notes->SetWindowText("one");
    // Nothing is selected, so the text goes in at the caret, which is at the end after
    // SetWindowText.
    notes->ReplaceSel("\r\ntwo");
    EXPECT_EQ(notes->GetWindowText(), "one\r\ntwo");
    EXPECT_TRUE(notes->IsMultiLine());
    // The template gives this edit no style that asks for Return, so the key stays free for the
    // default button.
    EXPECT_FALSE(notes->WantsKey(VK_RETURN));
    notes->SetSel(0, -1);
    int from = -1;
    int to = -1;
    notes->GetSel(from, to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, notes->GetWindowText().GetLength()) << "-1 runs to the end";
}

TEST(CommonDialogs, ASaveDialogThatRefusesReadOnlyFilesSaysSoAndAsksAgain)
{
    const cTempTree folder;
    folder.Write("locked.inf", "x");
    const std::string locked = (folder.Root() / "locked.inf").string();
    std::filesystem::permissions(folder.Root() / "locked.inf", std::filesystem::perms::owner_read);
    const std::string fresh = (folder.Root() / "fresh").string();
    std::vector<std::string> boxes;
    const tMessageBoxHandler previousBoxes = SetMessageBoxHandler([&](const char* text, const char* caption, unsigned) {
        boxes.push_back(std::string(caption) + ": " + text);
        return IDOK;
    });
    std::vector<std::string> answers;
    // Plays the user: each call takes the next scripted path, and an empty list means that the
    // user cancels.
    const tFileChooser previous = SetFileChooser([&](bool, CString& path) {
        if (answers.empty())
            return false;
        path = answers.front().c_str();
        answers.erase(answers.begin());
        return true;
    });
    struct cCase
    {
        BOOL open;
        DWORD flags;
        std::vector<std::string> answers;
        int result;
        std::string path;
        int refusals;
    };
    // A refused file makes the dialog ask again: the first case then takes "fresh" and adds the
    // default extension, the second runs out of answers and is cancelled with an empty path.
    // Without the read-only flag, or when opening, the locked file is accepted and no box appears.
    const cCase cases[] = {
        {FALSE, OFN_NOREADONLYRETURN, {locked, fresh}, IDOK, fresh + ".inf", 1},
        {FALSE, OFN_NOREADONLYRETURN, {locked}, IDCANCEL, "", 1},
        {FALSE, OFN_OVERWRITEPROMPT, {locked}, IDOK, locked, 0},
        {TRUE, OFN_NOREADONLYRETURN, {locked}, IDOK, locked, 0},
    };
    for (const cCase& c : cases)
    {
        boxes.clear();
        answers = c.answers;
        CFileDialog dialog(c.open, "inf", nullptr, c.flags);
        EXPECT_EQ(dialog.DoModal(), c.result) << c.flags;
        EXPECT_EQ(dialog.GetPathName(), c.path.c_str()) << c.flags;
        // Expects the same message as many times as the case has refusals, so 0 means no box at
        // all.
        EXPECT_EQ(boxes, std::vector<std::string>(size_t(c.refusals), "Save As: " + locked + kReadOnlyFileRefusal));
    }
    // Both handlers refer to local variables and must be replaced before these go out of scope.
    SetFileChooser(previous);
    SetMessageBoxHandler(previousBoxes);
}

TEST(CommonDialogs, FiltersLoseTheirClosingBarsAndNobodyChoosesWithoutADisplay)
{
    EXPECT_EQ(FileDialogWildcard("Inf Files (*.inf)|*.inf|All Files (*.*)|*.*||"),
              "Inf Files (*.inf)|*.inf|All Files (*.*)|*.*");
    EXPECT_EQ(FileDialogWildcard(""), "");
    CFileDialog save(FALSE, "inf", "level", OFN_OVERWRITEPROMPT, "Inf Files (*.inf)|*.inf||");
    EXPECT_EQ(save.DoModal(), IDCANCEL);
    // The suggested name "level" is not handed back when nobody chose it.
    EXPECT_EQ(save.GetPathName(), "");
    CString folder = "kept";
    EXPECT_FALSE(BrowseForFolder("Select Folder", folder));
    // A cancelled choice leaves the caller's folder as it was.
    EXPECT_EQ(folder, "kept");
}
