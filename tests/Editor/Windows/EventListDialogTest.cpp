// The event lists without a display: type and unit filters over real units
// and squads, the selection poll, New and Edit scopes, the export text and
// file, Preview's line ends and the debugger notice.
#include "Editor/Windows/EventListDialog.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/Script/ESEvent.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/ESTextStatements.h"
#include "Common/Script/ScriptServices.h"
#include "Common/System/TimerServer.h"
#include "Editor/Windows/ObjectNameDialog.h"
#include "Editor/Windows/PropertyEditor.h"
#include "Editor/Windows/PropertyGrid.h"
#include "Game/App/GameObject/EntityEvents.h"
#include "Game/App/WorldTestSupport.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadProps.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/UnitCompanions.h"
#include "Platform/Framework/CommonDialogs.h"
#include "Platform/Framework/GridCtrl.h"
#include "Platform/Framework/GridModel.h"
#include "Platform/Framework/Menu.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/WindowMessages.h"

#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{
// Script services with both a game and a level collection, plus a table of entity event sets that
// the tests fill. The scope is not stored here but read from the editor's setting, so a change
// made by the list shows at once in the collection picked as selected.
class cEventListServices : public cScriptServices
{
public:
    bool IsScriptRunningEnabled() const override { return false; }
    bool IsVMLogEnabled() const override { return false; }
    cESGlobalEvents* GetGameEvents() const override { return game; }
    cESGlobalEvents* GetLevelEvents() const override { return level; }
    cNamedObjectCollection* GetNamedObjects() const override { return nullptr; }
    CString GetEntityEvents(const CString& setName) const override
    {
        // An unknown set name gives an empty string, the same as a set without events.
        const auto it = sets.find(setName.GetString());
        return it == sets.end() ? CString() : CString(it->second.c_str());
    }
    int GetEventListSelection() const override { return GetEditorEventScope(); }

    cESGlobalEvents* game = nullptr;
    cESGlobalEvents* level = nullptr;
    // Maps the name of an event set to its text, the event names joined by bars, such as
    // "Fire|Attack".
    std::map<std::string, std::string> sets;
};

// Entity host that files prototypes in a collection the fixture owns, so that entities can be
// created without a running game.
class cEventListEntityHost : public cEntityHost
{
public:
    explicit cEventListEntityHost(cNamedObjectCollection& library) : m_Library(library) {}
    void AddPrototype(cEntity& entity) override { m_Library.AddObject(&entity); }
    bool RemovePrototype(cEntity& entity) override
    {
        // An entity that is not in the collection is passed over, and the answer is true either
        // way.
        m_Library.RemoveObjectIfPresent(&entity);
        return true;
    }

private:
    cNamedObjectCollection& m_Library;
};

// The event list with each question to the user answered by a field of the test, and what it would
// show or open kept for checking. The two using lines make the command and paint handlers callable
// from tests, which thus need no message loop.
class cTestEventList : public cEventListDialog
{
public:
    using cEventListDialog::OnCommand;
    using cEventListDialog::OnPaint;

    // Fills in the real name dialog without running it modally and lets its own acceptance rule
    // decide, so an unacceptable newName acts like a cancelled dialog.
    bool AskName(cObjectNameDialog& dialog) override
    {
        EXPECT_TRUE(dialog.Create(cObjectNameDialog::kTemplateId));
        dialog.SendMessage(WM_PAINT);
        dialog.GetDlgItem(cObjectNameDialog::kNameId)->SetWindowText(newName);
        // TRUE moves the text from the control into the dialog's data, where GetName finds it.
        dialog.UpdateData(TRUE);
        return dialog.IsAcceptable(dialog.GetName());
    }
    bool AskExportPath(CString& path) override
    {
        ++asked;
        if (platformDialog)
            return cEventListDialog::AskExportPath(path);
        // An empty exportPath stands for Cancel: the path comes back empty and the result is
        // false.
        path = exportPath.c_str();
        return !exportPath.empty();
    }
    void ShowPreview(const CString& text) override { preview = text.GetString(); }
    // Records which collection the variables command was given, without opening anything.
    void RunVariables(cESGlobalEvents& events) override { variables = &events; }

    const char* newName = "";
    std::string exportPath;
    // The platform's save dialog asks, its file chooser answering.
    bool platformDialog = false;
    int asked = 0;
    std::string preview;
    cESGlobalEvents* variables = nullptr;
};

class EventListDialogTest : public testing::Test
{
protected:
    // Installs the replacements first and keeps what each one displaced for TearDown, then adds
    // the events, and only then creates the list. "Fire" is contained in "FireAll" so that the
    // unit filters' search within text can be seen.
    void SetUp() override
    {
        m_PreviousServices = SetScriptServices(&services);
        services.game = &game;
        services.level = &level;
        m_PreviousHost = SetEntityHost(&host);
        // Answers each box with OK and keeps it as "caption: text", so that tests can check both
        // what was said and how often.
        m_PreviousBox = SetMessageBoxHandler([this](const char* text, const char* caption, unsigned) {
            boxes.push_back(std::string(caption) + ": " + text);
            return IDOK;
        });
        // The line break in the note gives the export a second line to indent and Preview a line
        // end to convert.
        Add("Attack", kEventEvent, {"go\nfast"});
        Add("Fire", kEventProcedure, {"shoot"});
        Add("FireAll", kEventProcedure, {"all"});
        Add("Helper", kEventSubroutine, {"help"});
        Add("Counter", kEventGlobal, {"count"});
        ASSERT_TRUE(list.CreateWindow(nullptr));
        list.SetCollection(&game);
        list.SetSelector(&selector);
    }
    // Undoes SetUp while the services and the host are still in place, because destroying the
    // entities may call on them. The shared settings go back last.
    void TearDown() override
    {
        // Takes the unit out of its squad before both are destroyed, so neither is left pointing
        // at the other. The unit is null in tests that made none.
        if (unit)
            unit->SetSquad(nullptr);
        list.SetCollection(nullptr);
        library.DestructAll();
        SetMessageBoxHandler(std::move(m_PreviousBox));
        SetEntityHost(m_PreviousHost);
        SetScriptServices(m_PreviousServices);
        // The scope is an editor-wide setting that EditSelection changes; resetting it keeps later
        // tests on the default.
        SetEditorEventScope(0);
    }

    // Appends an event of the given type to the game collection, with one note for each text. The
    // type decides which filter lists it and which word the export puts before its name.
    cESEvent* Add(const char* name, int type, std::initializer_list<const char*> notes)
    {
        auto* event = new cESEvent;
        event->SetName(name);
        event->SetType(type);
        for (const char* note : notes)
        {
            auto* statement = new cESNote;
            statement->SetText(note);
            event->GetProcedures().Insert(statement, -1);
        }
        game.AddObject(event);
        return event;
    }
    // An entity whose props name the entity event set it uses; its own
    // "EventNames" name an event, and a set, that no unit filter shows.
    template <class T, class Props>
    T* Make(const char* className, const char* name, const char* eventSet)
    {
        // The class is found by name at run time, so className has to name the class T, and that
        // class's props have to be of type Props.
        auto* entity = static_cast<T*>(cClass::FindClass(className)->CreateObject());
        entity->SetName(name);
        ObjectCast<Props>(entity->GetProps())->SetEntityEventName(eventSet);
        entity->SetEventNames("Counter");
        library.AddObject(entity);
        return entity;
    }
    void MakeUnitInSquad()
    {
        // The last entry is a decoy. Each entity's own "EventNames" is "Counter", which is both an
        // event and a set here, so a filter reading that property would list Counter and fail the
        // comparison.
        services.sets = {{"UnitSet", "Fire|Attack"}, {"SquadSet", "Helper|FireAll"}, {"Counter", "Counter"}};
        squad = Make<cSquad, cSquadProps>("cSquad", "squad", "SquadSet");
        unit = Make<cUnit, cUnitProps>("cUnit", "soldier", "UnitSet");
        unit->SetSquad(squad);
    }
    // Paints first, because painting is what brings the rows up to date after a filter change;
    // some tests call this for that effect alone. Row 0 holds the headings, so names start at row
    // 1.
    std::vector<std::string> Rows()
    {
        list.OnPaint();
        std::vector<std::string> names;
        for (int row = 1; row < list.GetGrid()->GetRows(); ++row)
            names.emplace_back(list.RowName(row).GetString());
        return names;
    }
    // Reads in binary mode so that line ends and the closing zero byte arrive unchanged. A file
    // that can't be opened gives an empty string.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    cEventListServices services;
    cESGlobalEvents game{kGameEventCollection};
    cESGlobalEvents level{kLevelEventCollection};
    // Declared before the host, which keeps a reference to it, and so also destroyed after it.
    cNamedObjectCollection library;
    cEventListEntityHost host{library};
    cWorldTestSelector selector;
    cTestEventList list;
    cUnit* unit = nullptr;
    cSquad* squad = nullptr;
    std::vector<std::string> boxes;

private:
    const cScriptServices* m_PreviousServices = nullptr;
    cEntityHost* m_PreviousHost = nullptr;
    tMessageBoxHandler m_PreviousBox;
};
} // namespace

TEST_F(EventListDialogTest, TypeFiltersListTheirTypeAndAllListsEvery)
{
    // Pairs each filter command with the rows it must leave. They come sorted by name: Counter was
    // added last but stands second when everything is listed.
    const struct
    {
        UINT command;
        std::vector<std::string> rows;
    } cases[] = {
        {183, {"Attack"}},
        {184, {"Helper"}},
        {202, {"Fire", "FireAll"}},
        {204, {"Counter"}},
        {170, {"Attack", "Counter", "Fire", "FireAll", "Helper"}},
    };
    for (const auto& c : cases)
    {
        list.OnCommand(c.command, 0);
        EXPECT_EQ(Rows(), c.rows) << c.command;
    }
    // The menu marks the current filter only.
    list.OnCommand(202, 0);
    CMenu menu;
    for (UINT id : cEventListDialog::kFilterCommands)
        menu.AppendItem(id, "", true);
    list.OnContextMenuOpen(menu);
    // Checks the whole set, so a mark left over from an earlier filter would be noticed as well.
    for (UINT id : cEventListDialog::kFilterCommands)
        EXPECT_EQ(menu.FindItem(id)->checked, id == 202) << id;
}

TEST_F(EventListDialogTest, UnitFiltersFollowTheSelectedUnitAndItsSquad)
{
    MakeUnitInSquad();
    // A structure is neither a unit nor a squad, so both unit filters must come up empty for it.
    auto* house = static_cast<cNamedObject*>(cClass::FindClass("cStructure")->CreateObject());
    house->SetName("house");
    library.AddObject(house);
    // Selects before sending the command, since the filter looks at the selection when it is
    // applied.
    const auto choose = [&](UINT command, cNamedObject* entity) {
        selector.SelectOnly(entity);
        list.OnCommand(command, 0);
        return Rows();
    };
    list.OnCommand(234, 0);
    EXPECT_TRUE(Rows().empty()); // nothing selected
    // A name found anywhere in the set's text: "Fire" is in "Helper|FireAll".
    EXPECT_EQ(choose(234, unit), (std::vector<std::string>{"Attack", "Fire"}));
    // Command 236 adds the squad's set to the unit's own: "Fire|Attack" gives two names, and
    // "Helper|FireAll" brings FireAll and Helper.
    EXPECT_EQ(choose(236, unit), (std::vector<std::string>{"Attack", "Fire", "FireAll", "Helper"}));
    EXPECT_EQ(choose(234, squad), (std::vector<std::string>{"Fire", "FireAll", "Helper"}));
    // A squad has only its own set to go by, so both commands list the same rows for it.
    EXPECT_EQ(choose(236, squad), (std::vector<std::string>{"Fire", "FireAll", "Helper"}));
    EXPECT_TRUE(choose(234, house).empty());
    EXPECT_TRUE(choose(236, house).empty());
}

TEST_F(EventListDialogTest, TheSlotPollReappliesAUnitFilterForANewSelection)
{
    MakeUnitInSquad();
    selector.Select(unit);
    list.OnCommand(234, 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Attack", "Fire"}));
    // The poll compares the selection with the entity it saw last. It has seen none yet, so the
    // filter is applied again although the rows would not change.
    list.PollSelection(); // the first entity seen
    EXPECT_FALSE(list.IsFresh());
    // Painting makes the list fresh again; without it the next check could not tell a second
    // refresh from the first.
    Rows();
    list.PollSelection(); // the same entity: nothing
    EXPECT_TRUE(list.IsFresh());
    // The game-logic timer's slot 17 (ten runs a second) polls.
    selector.SelectOnly(squad);
    EXPECT_TRUE(list.IsFresh());
    // Ten runs a second means one every 100 ms, so the poll is due within a few of these 50 ms
    // steps. The 250 ms limit ends the loop if it never comes.
    for (int ms = 0; ms < 250 && list.IsFresh(); ms += 50)
    {
        // Moves the timer's own time source forward, so the test waits for no real time.
        GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 50);
        GameLogicTimerServer.Update();
    }
    EXPECT_FALSE(list.IsFresh());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Fire", "FireAll", "Helper"}));
    // An empty selection changes nothing, nor does the poll under a type filter.
    selector.ClearSelection();
    list.PollSelection();
    EXPECT_TRUE(list.IsFresh());
    list.OnCommand(183, 0);
    // Repaints after the change of filter, so that a stale list after the poll could only be the
    // poll's doing.
    Rows();
    selector.Select(unit);
    list.PollSelection();
    EXPECT_TRUE(list.IsFresh());
}

TEST_F(EventListDialogTest, ExportWritesBlocksByteForByteAndCancelWritesNothing)
{
    const std::string path = (std::filesystem::temp_directory_path() / "vantrel_event_export.txt").string();
    // Clears away a file left by an earlier run, which could otherwise pass for this export.
    std::filesystem::remove(path);
    list.exportPath = path;
    list.OnCommand(cEventListDialog::kListAllCommand, 0);
    const std::string separator = "//" + std::string(61, '-') + "\n";
    // Builds the block expected for one event: separator, type word and name, an empty line, then
    // the source with a tab at the start of its first line and after each line break, and three
    // line breaks to close.
    const auto block = [&](const char* word, const char* name) {
        const cESEvent& event = *game.GetEvent(name);
        std::string source = event.GetSourceText(false).GetString();
        std::string indented;
        for (char c : source)
            indented += c == '\n' ? std::string("\n\t") : std::string(1, c);
        return separator + word + name + "\n\n\t" + indented + "\n\n\n";
    };
    // Every event in the collection's order, with its type word.
    const std::map<std::string, const char*> words = {
        {"Attack", "Event "}, {"Fire", "Proc "}, {"FireAll", "Proc "}, {"Helper", "Sub "}, {"Counter", "Unknown "}};
    std::string expected;
    for (int i = 0; i < game.GetCount(); ++i)
    {
        const std::string name = game.GetEventAt(i)->GetName().GetString();
        expected += block(words.at(name), name.c_str());
    }
    // The file ends with one zero byte after the last block.
    EXPECT_EQ(Read(path), expected + '\0');
    // Spells out one block by hand, so the layout isn't checked only against the helper above.
    // Just the first line of the note gets the comment sign.
    EXPECT_NE(expected.find("Event Attack\n\n\t// go\n\tfast\n"), std::string::npos);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Vantrel Editor: " + path + " successfully saved."}));

    // List: the selected rows only.
    list.OnCommand(202, 0);
    // The rows of the new filter exist only after painting, and FindRow needs them.
    Rows();
    list.SetRowSelected(list.FindRow("FireAll"), true);
    list.OnCommand(cEventListDialog::kListCommand, 0);
    EXPECT_EQ(Read(path), block("Proc ", "FireAll") + '\0');

    std::filesystem::remove(path);
    list.exportPath.clear();
    list.OnCommand(cEventListDialog::kListAllCommand, 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    // One box for each of the two exports; the cancelled third adds none.
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(EventListDialogTest, TheExportsSaveDialogRefusesAReadOnlyFileAndAsksAgain)
{
    const cTempTree folder;
    folder.Write("kept.txt", "kept");
    const std::filesystem::path readOnly = folder.Root() / "kept.txt";
    // Leaves read permission only, with no write bit for anyone, which makes the file read-only
    // for the save dialog.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    const std::string writable = (folder.Root() / "events.txt").string();
    std::vector<std::string> answers;
    // Plays the user: each time it is asked it gives the next prepared path, and with none left it
    // answers false, which is Cancel. A save must never ask for a file to open.
    const tFileChooser previous = SetFileChooser([&](bool open, CString& path) {
        EXPECT_FALSE(open);
        if (answers.empty())
            return false;
        path = answers.front().c_str();
        answers.erase(answers.begin());
        return true;
    });
    list.platformDialog = true;
    const std::string refusal = "Save As: " + readOnly.string() + kReadOnlyFileRefusal;

    // The first path is refused with a box and the dialog asks again; the second is accepted. That
    // gives two boxes in this order and one file written.
    answers = {readOnly.string(), writable};
    list.OnCommand(cEventListDialog::kListAllCommand, 0);
    EXPECT_EQ(boxes, (std::vector<std::string>{refusal, "Vantrel Editor: " + writable + " successfully saved."}));
    EXPECT_EQ(Read(readOnly.string()), "kept");
    EXPECT_NE(Read(writable).find("Event Attack"), std::string::npos);

    // Cancelled after the refusal: nothing written, nothing said to be saved.
    boxes.clear();
    // With a single answer the second asking finds the list empty and cancels, so the refusal is
    // the only box.
    answers = {readOnly.string()};
    list.OnCommand(cEventListDialog::kListAllCommand, 0);
    EXPECT_EQ(boxes, std::vector<std::string>{refusal});
    EXPECT_EQ(Read(readOnly.string()), "kept");
    SetFileChooser(previous);
}

TEST_F(EventListDialogTest, NewAndEditTakeTheListsScope)
{
    list.SetCollection(&level);
    list.SetScope(kLevelEventCollection);
    list.newName = "Fresh";
    // New has to put the event in the list's own collection and mark it with the same kind, not
    // fall back on the game's events.
    list.OnCommand(cObjectListDialog::kNewCommand, 0);
    cESEvent* fresh = level.GetEvent("Fresh");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetCollectionKind(), kLevelEventCollection);
    EXPECT_EQ(game.GetEvent("Fresh"), nullptr);
    // Creating an event does not move the editor's scope; EditSelection below does, and only then
    // does the selected collection become the level's.
    EXPECT_EQ(GetSelectedEvents(), &game);
    list.EditSelection();
    EXPECT_EQ(GetEditorEventScope(), kLevelEventCollection);
    EXPECT_EQ(GetSelectedEvents(), &level);

    list.OnCommand(cEventListDialog::kVariablesCommand, 0);
    EXPECT_EQ(list.variables, &level);
}

TEST_F(EventListDialogTest, PreviewUsesCrLfAndTheDebuggerCommandOnlyTellsSo)
{
    list.SetCurrentName("Attack");
    // Fills the grid, so that FindRow has a row for the name.
    list.OnPaint();
    list.GetGrid()->SetRow(list.FindRow("Attack"));
    list.OnCommand(cEventListDialog::kPreviewCommand, 0);
    std::string expected = game.GetEvent("Attack")->GetSourceText(false).GetString();
    // Turns each line end into the pair and goes on two characters later. For a line end at 5 the
    // pair fills 5 and 6 and the search resumes at 7; starting at 6 would find the same line end
    // again without stopping.
    for (size_t at = expected.find('\n'); at != std::string::npos; at = expected.find('\n', at + 2))
        expected.replace(at, 1, "\r\n");
    EXPECT_EQ(list.preview, expected);
    // Makes sure the source had a line end at all, as the comparison alone would pass without one.
    EXPECT_NE(list.preview.find("\r\n"), std::string::npos);

    list.OnCommand(cEventListDialog::kDebuggerCommand, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Debugging events is not included in this build"), std::string::npos);
}

namespace
{
// Keeps what the multi-string dialog offered and answers with a set choice.
class cOfferedEvents : public cEditorChoosers
{
public:
    // Puts itself in place for as long as it lives, so the earlier choosers return even when the
    // test leaves early at an ASSERT.
    cOfferedEvents() : m_Previous(SetEditorChoosers(this)) {}
    ~cOfferedEvents() override { SetEditorChoosers(m_Previous); }
    // A copy would put the earlier choosers back while this object is still meant to answer, hence
    // no copying.
    cOfferedEvents(const cOfferedEvents&) = delete;
    cOfferedEvents& operator=(const cOfferedEvents&) = delete;

    bool ChooseColor(Argb, Argb&) override { return false; }
    bool ChooseFolder(const CString&, CString&) override { return false; }
    bool ChooseFile(const CString&, const CString&, CString&) override { return false; }
    bool EditMultiString(const CString& choices, const CString&, CString& result) override
    {
        offered = choices.GetString();
        result = "Helper|Attack";
        return true;
    }
    bool EditMultilineText(const CString&, CString&) override { return false; }
    CString GetCurrentFolder() override { return "/"; }

    std::string offered;

private:
    cEditorChoosers* m_Previous;
};
} // namespace

TEST_F(EventListDialogTest, AnEntityEventSetChoosesItsNamesAmongTheGamesScriptEvents)
{
    cOfferedEvents choosers;
    cEntityEventCollection sets;
    auto* set = new cEntityEvent;
    set->SetName("Riflemen");
    sets.InsertAt(set, -1);
    cGridModel model;
    cPropertyGrid grid{model, "Props"};
    // Expands the tree, so that the properties of the set nested in the collection get rows of
    // their own to search.
    grid.SetExpandAll(true);
    grid.SetObject(&sets);
    grid.RefreshAll();
    int row = -1;
    // Stops at the first row named "EventNames"; -1 remains if there is none, and the ASSERT below
    // catches that.
    for (int r = cPropertyGrid::kRootRow; r < model.GetRows() && row < 0; ++r)
        if (model.GetCellText(r, cPropertyGrid::kNameCol) == "EventNames")
            row = r;
    ASSERT_GE(row, 0);
    cPropertyEditor* editor = grid.GetRowEditor(row);
    ASSERT_NE(editor, nullptr) << "the row opens the multi-string chooser";
    // Presses the row's button, which calls EditMultiString above and writes its answer back to
    // the set.
    editor->OnButton();
    // Offered in the order the game's event collection keeps them.
    std::vector<std::string> offered;
    // Splits the text at the bars. A search that finds no further bar is cut to the text's length,
    // which yields the last piece and then ends the loop: for "A|B" the pieces start at 0 and 2,
    // and the next start, 4, is past the length 3.
    for (size_t from = 0, bar = 0; from <= choosers.offered.size(); from = bar + 1)
    {
        bar = std::min(choosers.offered.find('|', from), choosers.offered.size());
        offered.push_back(choosers.offered.substr(from, bar - from));
    }
    // Sorted because the test is about which names are offered, not their order.
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<std::string>{"Attack", "Fire", "FireAll", "Helper"}))
        << "the game's events, procedures and subroutines; no globals: " << choosers.offered;
    EXPECT_EQ(std::string(set->GetEventNames().GetString()), "Helper|Attack");
    grid.SetObject(nullptr);
}
