/*
 * Shows event scripts line by line, edits their breakpoints and holds a stopped script until the
 * user lets it go on. A stop runs through ShowBreak: it fills the lists, waits in the nested
 * message loop of RunBreakLoop and returns the command that SetResumeCommand stored when a key or
 * button ended the wait. The breakpoints live in cESDebugManager and are found again by event name
 * and statement number, which is also the index of the code row. The listed event and the event
 * last given to ShowEventSource are kept apart, so another script can be browsed during a stop.
 */
#include "Editor/Windows/EventDebugDialog.h"

#include "Common/Reflection/Class.h"
#include "Common/Script/ESContext.h"
#include "Common/Script/ESEvent.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/ESGlobalVariables.h"
#include "Common/Script/ScriptServices.h"
#include "Common/System/LogChannel.h"
#include "Editor/Windows/PropertyDialog.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Shell/VantrelApp.h"
#include "Platform/Framework/ListCtrl.h"
#include "Platform/Framework/TreeCtrl.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/WindowMessages.h"

#include <algorithm>
#include <cinttypes>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
using tDebugDlg = cEventDebugDialog;
// The three labels have bare ids, since only the layout rules below refer to them.
const cDialogItemTemplate kDebuggerItems[] = {
    {tDebugDlg::kCodeListId, eDialogItem::eListView, "", {7, 7, 400, 190}, 0},
    {tDebugDlg::kStepIntoId, eDialogItem::eButton, "Step Into(F12)", {7, 202, 70, 14}, 0},
    {tDebugDlg::kStepOverId, eDialogItem::eButton, "Step Over(F11)", {80, 202, 70, 14}, 0},
    {tDebugDlg::kContinueId, eDialogItem::eButton, "Continue(F5)", {153, 202, 70, 14}, 0},
    {tDebugDlg::kToggleId, eDialogItem::eButton, "Set/Clear Break Point(F9)", {226, 202, 100, 14}, 0},
    {tDebugDlg::kBreakVisualCId, eDialogItem::eCheckBox, "BreakVisualC", {330, 204, 77, 10}, 0},
    {tDebugDlg::kStateTextId, eDialogItem::eStatic, "Not Connected.", {7, 220, 100, 10}, 0},
    {tDebugDlg::kMessageId, eDialogItem::eStatic, "", {110, 220, 297, 10}, 0},
    {tDebugDlg::kLocalsListId, eDialogItem::eListView, "", {7, 234, 400, 62}, 0},
    {tDebugDlg::kGlobalsListId, eDialogItem::eListView, "", {7, 300, 400, 62}, 0},
    {tDebugDlg::kTreeId, eDialogItem::eTreeView, "", {412, 7, 133, 258}, 0},
    {1091, eDialogItem::eStatic, "Variable", {412, 272, 40, 10}, 0},
    {tDebugDlg::kVariableId, eDialogItem::eEdit, "", {455, 270, 90, 12}, ES_AUTOHSCROLL},
    {1092, eDialogItem::eStatic, "Property", {412, 287, 40, 10}, 0},
    {tDebugDlg::kPropertyId, eDialogItem::eEdit, "", {455, 285, 90, 12}, ES_AUTOHSCROLL},
    {1093, eDialogItem::eStatic, "Value", {412, 302, 40, 10}, 0},
    {tDebugDlg::kValueId, eDialogItem::eEdit, "", {455, 300, 90, 12}, ES_AUTOHSCROLL},
    {tDebugDlg::kPrintId, eDialogItem::eButton, "Print", {455, 330, 90, 14}, 0},
};
const cDialogTemplate kDebuggerTemplate(tDebugDlg::kTemplateId, "Event Debugger", {0, 0, 552, 369}, WS_THICKFRAME,
                                        kDebuggerItems);

// A range of control ids, both ends included, that share one layout text. OnInitDialog adds the
// text for each id in the range, and a single control has equal ends.
struct cDebuggerRule
{
    int first;
    int last;
    const char* text;
};
// A range covers whichever controls carry those numbers, so renumbering a control means adapting
// its range here too.
const cDebuggerRule kDebuggerRules[] = {
    {tDebugDlg::kCodeListId, tDebugDlg::kCodeListId, "R=X+XLEN+NX,B=Y+YLEN+NY"},
    {tDebugDlg::kLocalsListId, tDebugDlg::kLocalsListId, "R=X+XLEN+NX,T=Y+NY,B=Y+YLEN+NY"},
    {tDebugDlg::kGlobalsListId, tDebugDlg::kGlobalsListId, "R=X+XLEN+NX,T=Y+NY,B=Y+YLEN+NY"},
    {1067, 1072, "T=Y+NY,B=Y+YLEN+NY"},
    {tDebugDlg::kMessageId, tDebugDlg::kMessageId, "T=Y+NY,B=Y+YLEN+NY"},
    {tDebugDlg::kTreeId, tDebugDlg::kTreeId, "B=Y+YLEN+NY,L=X+NX,R=X+XLEN+NX"},
    {1077, 1079, "L=X+NX,R=X+XLEN+NX,T=Y+NY,B=Y+YLEN+NY"},
    {1091, 1093, "L=X+NX,R=X+XLEN+NX,T=Y+NY,B=Y+YLEN+NY"},
    {tDebugDlg::kPrintId, tDebugDlg::kPrintId, "L=X+NX,R=X+XLEN+NX,T=Y+NY,B=Y+YLEN+NY"},
};

// Indexed by the state, so the order must follow the values from eNotConnected to eRunningEnd.
const char* const kStateTexts[] = {"Not Connected.", "Edited", "Breaking.", "Running end."};
// The order variable, property, value is shared with m_Fields and with the arrays in
// UpdateConditionFields and StoreConditionField; all of them must change together.
const int kFieldIds[] = {tDebugDlg::kVariableId, tDebugDlg::kPropertyId, tDebugDlg::kValueId};

// The code rows' images, 32 x 16 each, drawn here: a red breakpoint disc on
// the left half, a yellow arrow for the stopped statement on the right.
constexpr uint32_t kImageMask = 0xFF00FF;
constexpr int kImageWidth = 32;
constexpr int kImageHeight = 16;

// Every pixel starts in the mask colour, the one given to SetImageList, and the two marks are
// painted over it. They do not overlap, so both can be drawn in one image.
cListImage DebuggerRowImage(bool breakpoint, bool stopped)
{
    cListImage image{kImageWidth, kImageHeight, std::vector<uint32_t>(kImageWidth * kImageHeight, kImageMask)};
    for (int y = 0; y < kImageHeight; ++y)
        for (int x = 0; x < kImageWidth; ++x)
        {
            uint32_t& pixel = image.pixels[static_cast<size_t>(y * kImageWidth + x)];
            const int dx = x - 8;
            const int dy = y - 8;
            // The disc has its centre at (8, 8) and a radius of 6, with 36 as the square: (14, 8)
            // is inside, (15, 8) is not.
            if (breakpoint && dx * dx + dy * dy <= 36)
                pixel = 0xC00000;
            // Counts columns from the arrow's left end at x = 18. Columns 0 to 5 are the shaft,
            // rows 6 to 10. From 6 on the head loses a row on each side per column: rows 2 to 14
            // at 6, only row 8 at 12.
            const int tip = x - 18;
            if (stopped && tip >= 0 && tip <= 12 && (tip < 6 ? (y >= 6 && y <= 10) : (y - 8 <= 12 - tip && 8 - y <= 12 - tip)))
                pixel = 0xFFE000;
        }
    return image;
}

// "%s - (0x%x) - %s" with all the address's bits.
CString DescribeObject(const cObject* object)
{
    if (!object)
        return CString();
    // An object without a name still gets its class and address; the text then ends after the
    // second dash.
    const auto* named = dynamic_cast<const cNamedObject*>(object);
    CString text;
    text.Format("%s - (0x%" PRIxPTR ") - %s", object->GetClass()->GetName().GetString(),
                reinterpret_cast<std::uintptr_t>(object), named ? named->GetName().GetString() : "");
    return text;
}

// Gives -1 for a key that resumes nothing. PreTranslateMessage tells the debugger's keys by a
// result of zero or more, so the resume commands must not be negative.
int ResumeCommandOfKey(UINT key)
{
    switch (key)
    {
    case VK_F12: return tDebugDlg::eStepInto;
    case VK_F11: return tDebugDlg::eStepOver;
    case VK_F5: return tDebugDlg::eContinue;
    default: return -1;
    }
}
} // namespace

cEventDebugDialog::cEventDebugDialog() : cToolWindow(kTemplateId, nullptr) {}

cEventDebugDialog::~cEventDebugDialog()
{
    m_PropertyWindow.reset();
    DestroyWindow();
}

BOOL cEventDebugDialog::CreateWindow(CWnd* parent) { return Create(kTemplateId, parent); }

BOOL cEventDebugDialog::OnInitDialog()
{
    cToolWindow::OnInitDialog();
    m_CodeList = GetDialogItem<CListCtrl>(*this, kCodeListId);
    m_LocalsList = GetDialogItem<CListCtrl>(*this, kLocalsListId);
    m_GlobalsList = GetDialogItem<CListCtrl>(*this, kGlobalsListId);
    m_Tree = GetDialogItem<CTreeCtrl>(*this, kTreeId);
    for (int i = 0; i < 3; ++i)
        m_Fields[i] = GetDialogItem<CEdit>(*this, kFieldIds[i]);
    m_BreakVisualC = GetDialogItem<CButton>(*this, kBreakVisualCId);
    m_StateText = GetDialogItem<CStatic>(*this, kStateTextId);
    m_Message = GetDialogItem<CStatic>(*this, kMessageId);
    // Emptied first, so that making the window again does not add the same rules twice.
    m_LayoutRules = {};
    for (const cDebuggerRule& rule : kDebuggerRules)
        for (int id = rule.first; id <= rule.last; ++id)
            AddLayoutRule(id, m_LayoutRules, rule.text);
    // Needs the list pointers fetched above, and makes the columns that ResizeColumns and
    // RefreshAll then work on.
    SetUpLists();
    // The property window exists only in debug mode and only if it could be made, so the methods
    // that use m_PropertyWindow test it for null.
    if (IsDebugMode())
    {
        m_PropertyWindow = std::make_unique<CPropertyDialog>();
        if (!m_PropertyWindow->CreateWindow(nullptr))
            m_PropertyWindow.reset();
    }
    ApplyDialogLayout(*this, m_LayoutRules);
    ResizeColumns();
    RefreshAll();
    return TRUE;
}

void cEventDebugDialog::SetUpLists()
{
    constexpr DWORD kListStyle = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB;
    // The order must agree with the image constants that RefreshRowImages chooses from: breakpoint
    // and stopped, breakpoint alone, stopped alone, neither.
    m_CodeList->SetImageList({DebuggerRowImage(true, true), DebuggerRowImage(true, false),
                              DebuggerRowImage(false, true), DebuggerRowImage(false, false)},
                             kImageMask);
    m_CodeList->InsertColumn(0, "", LVCFMT_LEFT, kImageColumnWidth);
    m_CodeList->InsertColumn(1, "Num", LVCFMT_LEFT, kNumColumnWidth);
    m_CodeList->InsertColumn(2, "Code");
    m_LocalsList->InsertColumn(0, "Local Variables");
    m_LocalsList->InsertColumn(1, "Name");
    m_GlobalsList->InsertColumn(0, "Global Variables");
    m_GlobalsList->InsertColumn(1, "Name");
    for (CListCtrl* list : {m_CodeList, m_LocalsList, m_GlobalsList})
        list->SetExtendedStyle(kListStyle);
}

void cEventDebugDialog::ResizeColumns()
{
    if (!m_CodeList)
        return;
    RECT client{};
    m_CodeList->GetClientRect(&client);
    m_CodeList->SetColumnWidth(0, kImageColumnWidth);
    m_CodeList->SetColumnWidth(1, kNumColumnWidth);
    // The code column takes the width that the two fixed columns leave over.
    m_CodeList->SetColumnWidth(2, client.right - client.left - kImageColumnWidth - kNumColumnWidth);
    for (CListCtrl* list : {m_LocalsList, m_GlobalsList})
    {
        list->GetClientRect(&client);
        list->SetColumnWidth(0, (client.right - client.left) / 2);
        list->SetColumnWidth(1, (client.right - client.left) / 2);
    }
    // A smaller list may no longer show the selected row, so it is scrolled back into view.
    m_CodeList->EnsureVisible(m_CodeList->GetSelectedItem());
}

const char* cEventDebugDialog::StateText(int state)
{
    // A state outside the table gives an empty text and does not index past its end.
    return state >= eNotConnected && state <= eRunningEnd ? kStateTexts[state] : "";
}

void cEventDebugDialog::SetState(int state)
{
    m_State = state;
    // Each stop begins with the box clear. ShowBreak reads it after the wait, so a tick left from
    // an earlier stop would turn the next resume into a native break.
    if (state == eBreaking && m_BreakVisualC)
        m_BreakVisualC->SetCheck(BST_UNCHECKED);
}

void cEventDebugDialog::ShowEventSource(cESEvent* event)
{
    ReleaseLog.Print("ShowEventSource");
    ShowEventCode(event);
    if (m_LocalsList)
        m_LocalsList->DeleteAllItems();
    SetState(eEdited);
    // ShowBreak is given no event and takes this name as that of the stopped one, so the event
    // must be shown here before its stop is.
    m_ShownEventName = event ? event->GetName() : CString();
    m_ResumeCommand = eNoCommand;
    // Statements count from 0, so -1 stands for none.
    m_StoppedStatement = -1;
    ReleaseLog.Print("RefreshAll");
    RefreshAll();
    ReleaseLog.Print("ShowWindow");
    ShowWindow(SW_SHOW);
    ReleaseLog.Print("BringWindowToTop");
    BringWindowToTop();
    SetFocus();
}

void cEventDebugDialog::RefreshAll()
{
    // The controls are fetched together in OnInitDialog; a null code list means that this has not
    // happened yet.
    if (!m_CodeList)
        return;
    m_StateText->SetWindowText(StateText(m_State));
    // Resuming has a meaning only while a statement is held, so these controls are dead in the
    // other states.
    for (int id : {kStepIntoId, kStepOverId, kContinueId, kBreakVisualCId})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(m_State == eBreaking);
    RefreshBreakpointTree();
    UpdateConditionFields();
    RefreshGlobals();
    RefreshRowImages();
}

void cEventDebugDialog::ShowEventCode(cESEvent* event)
{
    CString caption;
    caption.Format("Event Debugger - %s", event ? event->GetName().GetString() : "Unknown");
    SetWindowText(caption);
    // Set even when there are no controls or no event, because breakpoints are looked up and
    // toggled under this name.
    m_ListedEventName = event ? event->GetName() : CString();
    if (!m_CodeList)
        return;
    m_CodeList->DeleteAllItems();
    if (!event)
        return;
    const std::string source = event->GetSourceText(true).GetString();
    size_t start = 0;
    // The limit includes the size itself, so an empty text gives one empty row and a final newline
    // gives an empty last row. For "a\nb", 3 characters long, start runs 0, 2, 4 and two rows are
    // made.
    for (int line = 0; start <= source.size(); ++line)
    {
        // find gives the largest size_t when no newline is left, and min turns that into the end
        // of the text.
        const size_t end = std::min(source.find('\n', start), source.size());
        CString code(source.substr(start, end - start).c_str());
        code.Replace("\t", "    ");
        CString number;
        // Lines are numbered from 0, so the number shown, the row and the breakpoint's statement
        // are the same.
        number.Format("%d", line);
        const int row = m_CodeList->InsertItem(line, "", eNoImage);
        m_CodeList->SetItemText(row, 1, number);
        m_CodeList->SetItemText(row, 2, code);
        start = end + 1;
    }
    RefreshRowImages();
}

cESBreakpoint* cEventDebugDialog::FindBreakpoint(const CString& eventName, int statement) const
{
    // May be null for an event without breakpoints, which the loop condition covers. The pointer
    // returned leads into the manager's own array, where adding or removing a breakpoint can move
    // entries, so it should be used at once and not kept.
    ESBreakpoints* breakpoints = cESDebugManager::Instance()->FindBreakpoints(eventName);
    for (int i = 0; breakpoints && i < breakpoints->count; ++i)
        if ((*breakpoints)[i].statement == statement)
            return &(*breakpoints)[i];
    return nullptr;
}

void cEventDebugDialog::RefreshRowImages()
{
    for (int row = 0; m_CodeList && row < m_CodeList->GetItemCount(); ++row)
    {
        const bool breakpoint = FindBreakpoint(m_ListedEventName, row) != nullptr;
        // All three tests are needed: without the name test, another event browsed during a stop
        // would show the arrow on its line of the same number.
        const bool stopped = m_State == eBreaking && row == m_StoppedStatement && m_ListedEventName == m_ShownEventName;
        m_CodeList->SetItemImage(row, breakpoint ? (stopped ? eBreakpointStopped : eBreakpoint)
                                                 : (stopped ? eStopped : eNoImage));
    }
}

void cEventDebugDialog::RefreshBreakpointTree()
{
    if (!m_Tree)
        return;
    m_Tree->DeleteAllItems();
    cESDebugManager* manager = cESDebugManager::Instance();
    for (const CString& name : manager->GetEventNames())
    {
        const ESBreakpoints* breakpoints = manager->FindBreakpoints(name);
        // An event can keep an entry after its last breakpoint is removed, so the count is tested
        // as well as the pointer. Such an event is listed with the others below.
        if (!breakpoints || breakpoints->count == 0)
            continue;
        const HTREEITEM root = m_Tree->InsertItem(name);
        for (int i = 0; i < breakpoints->count; ++i)
        {
            CString number;
            number.Format("%d", (*breakpoints)[i].statement);
            // The 1 marks a breakpoint item. Event items are given no data, and OpenTreeSelection
            // tells the two kinds apart by it.
            m_Tree->SetItemData(m_Tree->InsertItem(number, root), 1);
        }
    }
    std::vector<CString> others;
    const cESGlobalEvents* events = GetGameEvents();
    for (int i = 0; events && i < events->GetCount(); ++i)
    {
        const cESEvent* event = events->GetEventAt(i);
        const ESBreakpoints* breakpoints = event ? manager->FindBreakpoints(event->GetName()) : nullptr;
        if (event && (!breakpoints || breakpoints->count == 0))
            others.push_back(event->GetName().Left(127));
    }
    // Sorted without regard to case; names that differ only in case keep the order of the game's
    // events.
    std::stable_sort(others.begin(), others.end(),
                     [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    for (const CString& name : others)
        m_Tree->InsertItem(name);
}

void cEventDebugDialog::OpenTreeSelection()
{
    const HTREEITEM item = m_Tree ? m_Tree->GetSelectedItem() : 0;
    if (!item)
        return;
    const bool breakpoint = m_Tree->GetItemData(item) != 0;
    // A breakpoint item shows only its statement number, so the event's name comes from its
    // parent.
    const CString name = m_Tree->GetItemText(breakpoint ? m_Tree->GetParentItem(item) : item);
    cESEvent* event = cESGlobalEvents::FindEvent(name);
    // A breakpoint's event may not be found among the global events; the view and the chosen
    // breakpoint then stay as they were.
    if (!event)
        return;
    m_BreakpointEventName = name;
    // No breakpoint is set here on a negative row, so -1 leaves the condition fields without one
    // when an event item was opened.
    m_SelectedStatement = -1;
    ShowEventCode(event);
    if (breakpoint)
    {
        m_SelectedStatement = atoi(m_Tree->GetItemText(item));
        SelectCodeRow(m_SelectedStatement);
    }
    UpdateConditionFields();
}

void cEventDebugDialog::ToggleBreakpoint()
{
    // The row comes from the selection mark, which SelectCodeRow sets along with the selection. It
    // is below 0 when no row is marked.
    const int row = m_CodeList ? m_CodeList->GetSelectionMark() : -1;
    if (row < 0)
        return;
    cESDebugManager* manager = cESDebugManager::Instance();
    ESBreakpoints& breakpoints = *manager->GetBreakpoints(m_ListedEventName);
    int found = -1;
    for (int i = 0; i < breakpoints.count && found < 0; ++i)
        if (breakpoints[i].statement == row)
            found = i;
    if (found >= 0)
    {
        // The condition fields must not go on pointing at the breakpoint that is about to be
        // removed.
        m_BreakpointEventName.Empty();
        m_SelectedStatement = -1;
        breakpoints.RemoveAt(found, false); // the last entry takes its place
    }
    else
    {
        // A new breakpoint starts with empty condition texts. It becomes the chosen one at once,
        // so the fields are open for filling in.
        breakpoints.Add(cESBreakpoint{CString(), CString(), CString(), row});
        m_BreakpointEventName = m_ListedEventName;
        m_SelectedStatement = row;
    }
    manager->RefreshAnySet();
    UpdateConditionFields();
    RefreshBreakpointTree();
    RefreshRowImages();
    // Comes last because it puts the focus back on the code list, where Return can toggle the same
    // row again.
    SelectCodeRow(row);
}

void cEventDebugDialog::UpdateConditionFields()
{
    const cESBreakpoint* breakpoint = FindBreakpoint(m_BreakpointEventName, m_SelectedStatement);
    const CString* texts[] = {nullptr, nullptr, nullptr};
    if (breakpoint)
    {
        texts[0] = &breakpoint->variable;
        texts[1] = &breakpoint->property;
        texts[2] = &breakpoint->value;
    }
    for (int i = 0; i < 3; ++i)
    {
        if (!m_Fields[i])
            continue;
        // Without a breakpoint a field is only disabled; the text it had stays visible.
        m_Fields[i]->EnableWindow(breakpoint != nullptr);
        if (breakpoint)
            m_Fields[i]->SetWindowText(*texts[i]);
    }
}

void cEventDebugDialog::StoreConditionField(int fieldId)
{
    for (int i = 0; i < 3; ++i)
    {
        if (kFieldIds[i] != fieldId || !m_Fields[i])
            continue;
        // Selects the whole text, so that further typing replaces it.
        m_Fields[i]->SetSel(0, -1);
        // Looked up afresh, since the breakpoint may have been moved or removed while the text was
        // typed. With none found the text is not stored.
        cESBreakpoint* breakpoint = FindBreakpoint(m_BreakpointEventName, m_SelectedStatement);
        if (!breakpoint)
            return;
        CString* targets[] = {&breakpoint->variable, &breakpoint->property, &breakpoint->value};
        *targets[i] = m_Fields[i]->GetWindowText();
    }
}

void cEventDebugDialog::SelectCodeRow(int row)
{
    if (!m_CodeList)
        return;
    // Each row is deselected first, so that the given one is the only row left selected.
    for (int other = 0; other < m_CodeList->GetItemCount(); ++other)
        m_CodeList->SetItemSelected(other, false);
    m_CodeList->SetItemSelected(row, true);
    m_CodeList->SetFocusedItem(row);
    m_CodeList->SetSelectionMark(row);
    m_CodeList->EnsureVisible(row);
    m_CodeList->SetFocus();
}

void cEventDebugDialog::RefreshGlobals()
{
    if (!m_GlobalsList)
        return;
    m_GlobalsList->DeleteAllItems();
    const cESGlobalVariables* globals = cESGlobalVariables::Instance();
    for (int i = 0; globals && i < globals->GetVariableCount(); ++i)
    {
        const cESGlobalVariables::cGMVar* variable = globals->GetVariableAt(i);
        if (!variable)
            continue;
        // The first column must hold the plain name, as ShowGlobalInProperties finds the variable
        // again by this text.
        const int row = m_GlobalsList->InsertItem(m_GlobalsList->GetItemCount(), variable->GetName());
        m_GlobalsList->SetItemText(row, 1, DescribeObject(variable->GetVar()));
    }
}

void cEventDebugDialog::RefreshLocals()
{
    if (!m_LocalsList)
        return;
    // Emptying and filling the list can send item changes, which OnCommand passes to
    // ShowLocalInProperties. The flag makes it ignore them, so no object is opened while the rows
    // are being built.
    m_RefreshingLocals = true;
    m_LocalsList->DeleteAllItems();
    for (int i = 0; m_BreakContext && i < m_BreakContext->GetLocalCount(); ++i)
    {
        // Row and local share one index, and ShowLocalInProperties relies on that.
        const int row = m_LocalsList->InsertItem(i, m_BreakContext->GetLocalName(i));
        m_LocalsList->SetItemText(row, 1, DescribeObject(m_BreakContext->GetLocal(i)));
    }
    m_RefreshingLocals = false;
}

// Returns only when the stop is over, with the command that ended it. The caller's script stands
// still meanwhile, which is what keeps the context's locals available to the lists.
int cEventDebugDialog::ShowBreak(const cESContext* context, int32_t statement, const CString& message)
{
    SetState(eBreaking);
    m_StoppedStatement = statement;
    // Borrowed for the length of the stop: set before RefreshLocals reads it and cleared after the
    // wait, from when on ShowLocalInProperties does nothing.
    m_BreakContext = context;
    RefreshLocals();
    // Makes the stopped statement the chosen one, so the condition fields show its breakpoint if
    // it has one.
    m_BreakpointEventName = m_ShownEventName;
    m_SelectedStatement = statement;
    if (m_Message)
        m_Message->SetWindowText(message);
    RefreshAll();
    SelectCodeRow(statement);
    // Cleared just before the wait, for a flag left from the previous stop would end the loop at
    // once.
    m_EndOfBreak = false;
    // The stop must be seen even when the window was left behind the frame.
    BringWindowToTop();
    ShowWindow(SW_SHOW);
    RunBreakLoop();
    ShowWindow(SW_HIDE);
    HideProperties();
    m_BreakContext = nullptr;
    // A ticked box overrides whichever resume command ended the wait.
    if (m_BreakVisualC && m_BreakVisualC->GetCheck() == BST_CHECKED)
        m_ResumeCommand = eNativeBreak;
    if (m_ResumeCommand == eNativeBreak)
    {
        // Unhandled, SIGTRAP ends the process, so it is raised only when a debugger is there to
        // catch it. The command returned is eNativeBreak in both cases.
        if (IsNativeDebuggerAttached())
            std::raise(SIGTRAP);
        else
            ReleaseLog.Print("BreakVisualC: no native debugger attached, stopping at the next statement");
    }
    return m_ResumeCommand;
}

void cEventDebugDialog::RunBreakLoop()
{
    // The main frame takes no input meanwhile: nothing may replace the world,
    // load a level or delete events under the stopped statement.
    CWinApp* app = AfxGetApp();
    CWnd* main = app ? app->GetMainWnd() : nullptr;
    // Only a window that was enabled is disabled and enabled again, so one already disabled for
    // another reason stays that way.
    const bool suspend = main && main->IsWindowEnabled();
    if (suspend)
        main->EnableWindow(FALSE);
    RunModalLoop([this] { return !m_EndOfBreak; });
    if (suspend)
        main->EnableWindow(TRUE);
    // The loop can end without a resume command. Continue is then stored, so that ShowBreak has an
    // answer to return.
    if (!m_EndOfBreak)
        SetResumeCommand(eContinue);
}

// The window is made with the editor's frame, before the game: the
// application has read the setting by then.
bool cEventDebugDialog::IsDebugMode() const
{
    // The application's setting decides when there is such an application; the game is asked only
    // otherwise, and with neither the answer is no.
    if (const auto* app = dynamic_cast<const CVantrelApp*>(AfxGetApp()))
        return app->GetDebugMode();
    const cGame* game = cGame::Existing();
    return game && game->IsDebugMode();
}

void cEventDebugDialog::HideProperties()
{
    if (!m_PropertyWindow)
        return;
    // The object is dropped as well as the window hidden, since the script may delete it once it
    // runs on.
    m_PropertyWindow->SetObject(nullptr);
    m_PropertyWindow->ShowWindow(SW_HIDE);
}

void cEventDebugDialog::ShowGlobalInProperties(int row)
{
    if (!m_PropertyWindow || !m_GlobalsList)
        return;
    cESGlobalVariables* globals = cESGlobalVariables::Instance();
    // Found again by name and not by row, so a variable gone since the list was filled gives null,
    // and ShowInProperties then hides the window.
    cObject* object = globals ? globals->Find(m_GlobalsList->GetItemText(row, 0)) : nullptr;
    ShowInProperties(object);
}

void cEventDebugDialog::ShowLocalInProperties(int row)
{
    if (m_RefreshingLocals || !m_BreakContext)
        return;
    ShowInProperties(m_BreakContext->GetLocal(row));
}

void cEventDebugDialog::ShowInProperties(cObject* object)
{
    if (!m_PropertyWindow)
        return;
    m_PropertyWindow->SetObject(object);
    m_PropertyWindow->ShowWindow(object ? SW_SHOW : SW_HIDE);
}

bool cEventDebugDialog::IsNativeDebuggerAttached() const
{
    // On Linux the TracerPid line holds the id of the tracing process, or 0 for none. The label is
    // 10 characters long, so substr(10) leaves a tab and the number, and stoi skips the tab. If
    // the file cannot be read the answer is no debugger.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("TracerPid:", 0) == 0)
            return std::stoi(line.substr(10)) != 0;
    return false;
}

void cEventDebugDialog::SetResumeCommand(int command)
{
    m_ResumeCommand = command;
    // Ends the wait in RunBreakLoop at its next check. Set outside a stop it does no harm to the
    // next one, as ShowBreak clears it before waiting.
    m_EndOfBreak = true;
}

BOOL cEventDebugDialog::PreTranslateMessage(MSG* message)
{
    // The debugger's keys act once as they come up, so a held key does not
    // step again with its auto-repeat; their presses go nowhere else.
    const UINT key = static_cast<UINT>(message->wParam);
    // wParam is a key only in key messages, so each use of this result also tests the message.
    const bool debuggerKey = key == VK_F9 || ResumeCommandOfKey(key) >= 0;
    if (message->message == WM_KEYDOWN && debuggerKey)
        return TRUE;
    if (message->message == WM_KEYUP && debuggerKey)
    {
        if (key == VK_F9)
            ToggleBreakpoint();
        else
            SetResumeCommand(ResumeCommandOfKey(key));
        return TRUE;
    }
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        // Return on a code row activates it, as a double click does.
        if (m_CodeList && m_CodeList->GetSafeHwnd() && m_CodeList->GetSafeHwnd() == message->hwnd)
        {
            ToggleBreakpoint();
            return TRUE;
        }
        // Return stores the field's text and goes no further, so the dialog's usual handling of
        // Return does not see it. Null handles are ruled out because a message can have a null
        // window too, which would otherwise match.
        for (int id : kFieldIds)
            if (CWnd* field = GetDlgItem(id); field && field->GetSafeHwnd() && field->GetSafeHwnd() == message->hwnd)
            {
                StoreConditionField(id);
                return TRUE;
            }
    }
    return cToolWindow::PreTranslateMessage(message);
}

BOOL cEventDebugDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == BN_CLICKED && (id == kStepIntoId || id == kStepOverId || id == kContinueId))
    {
        SetResumeCommand(id == kStepIntoId ? eStepInto : (id == kStepOverId ? eStepOver : eContinue));
        return TRUE;
    }
    if ((id == kToggleId && code == BN_CLICKED) || (id == kCodeListId && code == LVN_ITEMACTIVATE))
    {
        ToggleBreakpoint();
        return TRUE;
    }
    // During a stop the click goes on to the base, and the tick is read by ShowBreak after the
    // wait.
    if (id == kBreakVisualCId && code == BN_CLICKED && m_State != eBreaking)
    {
        HideProperties();
        return TRUE;
    }
    if (id == kGlobalsListId && code == LVN_ITEMCHANGED)
    {
        ShowGlobalInProperties(m_GlobalsList->GetSelectedItem());
        return TRUE;
    }
    if (id == kLocalsListId && code == LVN_ITEMCHANGED)
    {
        ShowLocalInProperties(m_LocalsList->GetSelectedItem());
        return TRUE;
    }
    if (id == kTreeId && code == NM_DBLCLK)
    {
        OpenTreeSelection();
        return TRUE;
    }
    return cToolWindow::OnCommand(wParam, lParam);
}

void cEventDebugDialog::OnSize(UINT, int, int)
{
    // A size message can come while the window is being made, before OnInitDialog has fetched the
    // controls and rules.
    if (!m_CodeList)
        return;
    ApplyDialogLayout(*this, m_LayoutRules);
    ResizeColumns();
}

void cEventDebugDialog::OnClose()
{
    HideProperties();
    // While a statement is held the window stays open, for its controls and keys are the way to
    // resume. The state remains eBreaking after the stop is over, so m_EndOfBreak is what allows
    // the window to be hidden then.
    if (m_State != eBreaking || m_EndOfBreak)
        ShowWindow(SW_HIDE);
}
