/*
 * Lists the script events of one scope, filters them, and exports, previews or edits what belongs
 * to them. A filter change, whether from the menu or from the timer, goes through SetFilter, which
 * stores the value and asks for a refill; IsHidden then answers for each event, by its type or by
 * the event set of the first selected entity. The timer keeps a pointer to m_Poller, a member of
 * the dialog, so the registration made when the dialog is set up has to be removed before the
 * dialog goes. Commands not handled here pass on to cObjectListDialog.
 */
#include "Editor/Windows/EventListDialog.h"

#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/Script/ESEvent.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/ScriptServices.h"
#include "Common/System/File.h"
#include "Common/System/TimerServer.h"
#include "Editor/Windows/EventPreviewDialog.h"
#include "Editor/Windows/EventVariables.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Platform/Framework/CommonDialogs.h"
#include "Platform/Framework/Menu.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/WinApp.h"

namespace
{
// The type each of the first four filters lists.
constexpr int kFilterTypes[] = {kEventEvent, kEventSubroutine, kEventProcedure, kEventGlobal};
// Indexed by eFilter just as kFilterCommands is, so the enum, the commands and these labels must
// keep one order.
const char* const kFilterLabels[] = {"Events", "Subrutines", "Procedures", "Globals",
                                     "Unit-Squad", "Unit-Squad-All", "All"};
constexpr const char* kExportSeparator = "//-------------------------------------------------------------\n";

const char* TypeWord(int type)
{
    switch (type)
    {
    case kEventProcedure: return "Proc ";
    case kEventSubroutine: return "Sub ";
    case kEventEvent: return "Event ";
    default: return "Unknown ";
    }
}

// The event names of the entity event set a unit or squad uses.
CString EntityEventList(const cNamedObject* entity)
{
    if (const auto* unit = dynamic_cast<const cUnit*>(entity))
        return GetEntityEventNames(unit->GetEntityEventSetName());
    if (const auto* squad = dynamic_cast<const cSquad*>(entity))
        return GetEntityEventNames(squad->GetEntityEventSetName());
    return CString();
}

// Null when the unit has no squad, and also when the squad's owned entity is not a cSquad.
const cSquad* SquadOf(const cUnit& unit)
{
    iSquad* squad = unit.GetSquad();
    return squad ? dynamic_cast<const cSquad*>(&squad->GetOwnedEntity()) : nullptr;
}

// An event belongs to a set whose '|'-separated names hold its name anywhere,
// so "Fire" is listed beside a set naming "FireAll".
bool SetMentions(const CString& eventNames, const CString& eventName) { return eventNames.Find(eventName) >= 0; }
} // namespace

CString EventExportBlock(const cESEvent& event)
{
    CString source = event.GetSourceText(false);
    // Only line feeds inside the source gain a tab here, so the return below puts the first line's
    // tab in itself: a source "a\nb" follows the event's name as "\n\n\ta\n\tb\n\n\n".
    source.Replace("\n", "\n\t");
    return kExportSeparator + CString(TypeWord(event.GetType())) + event.GetName() + "\n\n\t" + source + "\n\n\n";
}

uint32_t cEventListDialog::cSelectedHandler::Poll(int)
{
    m_Owner.PollSelection();
    return 0;
}

cEventListDialog::cEventListDialog() : m_Poller(*this)
{
    SetName("Events");
    SetKindName("Event");
    SetClass(cESEvent::GetStaticClass());
    // A lone list's section; the frame gives each of its two lists one of its
    // own, as one section shared would put each back in the other's place.
    SetProfileSection("EventList");
    SetContextMenu(kMenuId);
}

// Repeats the removal done in OnDestroy for a list that is destroyed without it; otherwise the
// timer would call into a dead object.
cEventListDialog::~cEventListDialog() { GameLogicTimerServer.RemoveCallbacks(&m_Poller); }

BOOL cEventListDialog::OnInitDialog()
{
    const BOOL result = cObjectListDialog::OnInitDialog();
    // Removing first keeps the poller registered once even if the dialog is initialised again.
    GameLogicTimerServer.RemoveCallbacks(&m_Poller);
    GameLogicTimerServer.AddTimer(kPollSlot, &m_Poller, &cSelectedHandler::Poll, 1, 1.0f);
    return result;
}

void cEventListDialog::OnDestroy()
{
    // Polling stops before the base tears the window down, so no poll can ask a closing list for a
    // refill.
    GameLogicTimerServer.RemoveCallbacks(&m_Poller);
    cObjectListDialog::OnDestroy();
}

void cEventListDialog::SetFilter(int filter)
{
    // A value outside the enum is ignored, because m_Filter later serves as an index into
    // kFilterTypes.
    if (filter < 0 || filter >= eFilterCount)
        return;
    // There is no shortcut for an unchanged value: PollSelection passes the current filter again
    // just to get the refill.
    m_Filter = filter;
    RequestRefill();
}

cNamedObject* cEventListDialog::FirstSelected() const
{
    return m_Selector && m_Selector->GetSelectionCount() > 0 ? m_Selector->GetSelected(0) : nullptr;
}

// Looks at the first selected entity's own set, then, under eUnitSquadAll, at the set of the squad
// a unit is in. With a unit set "Move|Fire" and a squad set "Retreat", the event "Retreat" is
// found under eUnitSquadAll but not under eUnitSquad. A selected squad has just its own set to
// look in, and with nothing selected no event matches.
bool cEventListDialog::IsAttachedToSelection(const CString& eventName) const
{
    const cNamedObject* entity = FirstSelected();
    if (!entity)
        return false;
    if (SetMentions(EntityEventList(entity), eventName))
        return true;
    const auto* unit = dynamic_cast<const cUnit*>(entity);
    if (m_Filter != eUnitSquadAll || !unit)
        return false;
    const cSquad* squad = SquadOf(*unit);
    return squad && SetMentions(EntityEventList(squad), eventName);
}

bool cEventListDialog::IsHidden(cObject* object) const
{
    const auto* event = dynamic_cast<const cESEvent*>(object);
    // Objects that are not events stay visible under any filter.
    if (!event || m_Filter == eAll)
        return false;
    // The values below eUnitSquad are the type filters and index kFilterTypes directly:
    // eProcedures is 2 and picks kEventProcedure. A new type filter needs a place before
    // eUnitSquad and an entry in that table.
    if (m_Filter < eUnitSquad)
        return event->GetType() != kFilterTypes[m_Filter];
    return !IsAttachedToSelection(event->GetName());
}

void cEventListDialog::PollSelection()
{
    if (m_Filter != eUnitSquad && m_Filter != eUnitSquadAll)
        return;
    const cNamedObject* first = FirstSelected();
    // An empty selection leaves both the rows and m_LastSeen as they are, and an unchanged first
    // entity costs no refill. Only the address is compared, so an entity deleted meanwhile is not
    // touched through m_LastSeen.
    if (!first || first == m_LastSeen)
        return;
    SetFilter(m_Filter);
    m_LastSeen = first;
}

cNamedObject* cEventListDialog::NewObject(const CString& name)
{
    // The base creates the object; if the result is null or not an event, the cast fails and it is
    // returned unchanged.
    cNamedObject* object = cObjectListDialog::NewObject(name);
    if (auto* event = dynamic_cast<cESEvent*>(object))
    {
        event->SetCollectionKind(m_Scope);
        // A level event does not enter a collection by itself: it would be lost.
        if (m_Scope != kGameEventCollection && GetCollection())
            GetCollection()->AddObject(event);
    }
    return object;
}

void cEventListDialog::EditSelection()
{
    // Set before the base call, so that the editing it starts already finds this list's scope.
    SetEditorEventScope(m_Scope);
    cObjectListDialog::EditSelection();
}

// Builds the menu in code for kMenuId alone and answers null for other ids. The filter items are
// added in eFilter order, which lets OnContextMenuOpen and OnCommand turn a loop index straight
// into a filter value.
std::unique_ptr<CMenu> cEventListDialog::MakeContextMenu(UINT menuId) const
{
    if (menuId != kMenuId)
        return nullptr;
    auto menu = std::make_unique<CMenu>();
    CMenu& object = menu->AppendPopup("Object");
    AppendObjectCommands(object);
    object.AppendSeparator();
    object.AppendItem(kPreviewCommand, "Preview");
    object.AppendItem(kDebuggerCommand, "Debugger");
    object.AppendItem(kVariablesCommand, "Variables");
    object.AppendSeparator();
    object.AppendItem(kListCommand, "List");
    object.AppendItem(kListAllCommand, "List All");
    CMenu& filter = object.AppendPopup("Filter");
    for (int i = 0; i < eFilterCount; ++i)
        filter.AppendItem(kFilterCommands[i], kFilterLabels[i], true);
    return menu;
}

void cEventListDialog::OnContextMenuOpen(CMenu& menu)
{
    for (int i = 0; i < eFilterCount; ++i)
        menu.CheckItem(kFilterCommands[i], i == m_Filter);
}

BOOL cEventListDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // The filter commands are not consecutive numbers, so the id is searched for and its position
    // is the filter: 202 stands at index 2, which is eProcedures.
    for (int i = 0; i < eFilterCount; ++i)
        if (id == kFilterCommands[i])
        {
            SetFilter(i);
            return TRUE;
        }
    switch (id)
    {
    case kPreviewCommand: Preview(); return TRUE;
    case kDebuggerCommand: ShowDebuggerNotice(); return TRUE;
    case kVariablesCommand: EditVariables(); return TRUE;
    case kListCommand: Export(false); return TRUE;
    case kListAllCommand: Export(true); return TRUE;
    default: return cObjectListDialog::OnCommand(wParam, lParam);
    }
}

CString cEventListDialog::ExportText(bool all) const
{
    CString text;
    // The cast gives null for a missing collection or one of another class, and the export text is
    // then empty.
    const auto* events = dynamic_cast<const cESGlobalEvents*>(GetCollection());
    if (!events)
        return text;
    if (all)
    {
        for (int i = 0; i < events->GetCount(); ++i)
            if (const cESEvent* event = events->GetEventAt(i))
                text += EventExportBlock(*event);
        return text;
    }
    const cGridControl* grid = GetGrid();
    // A grid row gives a name, not an event, so each selected row is looked up in the collection
    // again; a row whose name finds no event is skipped. Blocks follow the order of the grid's
    // selection, while the full export above follows the collection's.
    for (int i = 0; grid && i < grid->GetSelectedRows(); ++i)
        if (const cESEvent* event = events->GetEvent(RowName(grid->GetSelectedRow(i))))
            text += EventExportBlock(*event);
    return text;
}

bool cEventListDialog::AskExportPath(CString& path)
{
    // A read-only file is refused in the dialog, which asks again: the write could not be done.
    CFileDialog dialog(FALSE, ".txt", nullptr,
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR | OFN_NOREADONLYRETURN, nullptr, this);
    if (dialog.DoModal() != IDOK)
        return false;
    // Written only after OK, so a cancelled dialog leaves the caller's path untouched.
    path = dialog.GetPathName();
    return true;
}

void cEventListDialog::Export(bool all)
{
    // The text is collected before the file dialog opens, so it reflects the rows selected when
    // the command was given.
    const CString text = ExportText(all);
    CString path;
    if (!AskExportPath(path))
        return;
    // The text keeps its closing zero byte, as readers of these exports expect.
    cFile file(path, kFileWrite);
    file.Write(text.GetString(), text.GetLength() + 1);
    file.Close();
    MessageBox(path + kSavedSuffix, kSavedCaption, MB_OK);
}

void cEventListDialog::Preview()
{
    const auto* event = dynamic_cast<const cESEvent*>(GetCurrentObject());
    if (!event)
        return;
    CString text = event->GetSourceText(false);
    // The sources use bare line feeds, but a Windows multi-line edit breaks lines at CR LF.
    text.Replace("\n", "\r\n");
    ShowPreview(text);
}

void cEventListDialog::ShowPreview(const CString& text)
{
    CEventPreviewDialog dialog(text, this);
    dialog.DoModal();
}

void cEventListDialog::ShowDebuggerNotice()
{
    CWinApp* app = AfxGetApp();
    MessageBox(kDebuggerNotice, app ? app->GetAppName() : "", MB_OK);
}

void cEventListDialog::EditVariables()
{
    // The scope decides between the game's and the level's collection; when that one is null, the
    // command does nothing.
    cESGlobalEvents* events = m_Scope == kGameEventCollection ? GetGameEvents() : GetLevelEvents();
    if (events)
        RunVariables(*events);
}

void cEventListDialog::RunVariables(cESGlobalEvents& events)
{
    cEventVariables dialog(events, this);
    dialog.DoModal();
}
