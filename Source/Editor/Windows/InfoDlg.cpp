/*
 * Runs the Info window: it connects the page list, the property grid and a timer that makes the
 * current page read the game. Show registers the refresher, whose ticks reach Tick; the page
 * updates itself there and the grid is rebuilt or just redrawn. Painting and resizing both try to
 * fill the page list, and until that has succeeded there is no current page. Pages belong to the
 * registry, so the window only points at them.
 */
#include "Editor/Windows/InfoDlg.h"

#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/TimerServer.h"
#include "Editor/Windows/InfoObject.h"
#include "Editor/Windows/InfoPageRegistry.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/WindowMessages.h"

namespace
{
const cDialogItemTemplate kInfoItems[] = {
    {cInfoDlg::kPageListId, eDialogItem::eComboBox, "", {45, 1, 100, 121}, CBS_DROPDOWNLIST},
    {-1, eDialogItem::eStatic, "Info", {5, 4, 13, 8}, 0},
    {CPropertyDialog::kGridId, eDialogItem::eGrid, "", {0, 16, 145, 136}, 0},
};
const cDialogTemplate kInfoTemplate(cInfoDlg::kTemplateId, "", {0, 0, 146, 153}, WS_THICKFRAME, kInfoItems);
constexpr const char* kPageListRule = "R=X+XLEN+NX";
} // namespace

uint32_t cInfoDlg::cRefresher::Refresh(int)
{
    m_Dialog.Tick();
    return 0;
}

cInfoDlg::cInfoDlg(CWnd* parent) : CPropertyDialog(kTemplateId, parent), m_Refresher(*this) { SetName(kSection); }

cInfoDlg::~cInfoDlg()
{
    // The timer server holds a pointer to a member of this window, so it must be dropped before
    // the member goes.
    VisualTimerServer.RemoveCallbacks(&m_Refresher);
    if (cInfoObject* page = GetCurrentPageObject())
        page->Deactivate(*this);
    // The page outlives the window in the registry; the grid side lets go of it here.
    SetObject(nullptr);
}

void cInfoDlg::DoDataExchange(CDataExchange* dx)
{
    CPropertyDialog::DoDataExchange(dx);
    // The exchange can run more than once, but the control is bound and its layout rule added only
    // the first time.
    if (m_PageList)
        return;
    DDX_Control(dx, kPageListId, m_PageList);
    AddLayoutRule(kPageListId, m_InfoRules, kPageListRule);
}

bool cInfoDlg::Show(bool show)
{
    // Removing first, even when showing, keeps repeated Show(true) calls from registering the
    // refresher twice.
    VisualTimerServer.RemoveCallbacks(&m_Refresher);
    if (show)
        VisualTimerServer.AddTimer(kRefreshSlot, &m_Refresher, &cRefresher::Refresh);
    ShowWindow(show ? SW_SHOW : SW_HIDE);
    return true;
}

cInfoObject* cInfoDlg::GetCurrentPageObject() const
{
    return m_Filled ? cInfoPageRegistry::Instance()->GetAt(m_CurrentPage) : nullptr;
}

void cInfoDlg::FillPageList()
{
    // Returns without marking the list filled while a control is missing, so the next paint or
    // resize tries again.
    if (m_Filled || !m_PageList || !GetGrid())
        return;
    // Set before SelectPage, which does nothing while this is false.
    m_Filled = true;
    const cInfoPageRegistry* registry = cInfoPageRegistry::Instance();
    for (int i = 0; i < registry->GetCount(); ++i)
        m_PageList->AddString(registry->GetAt(i)->GetName());
    m_CurrentPage = 0;
    m_PageList->SetCurSel(0);
    SelectPage(m_PageList->GetCurSel());
}

void cInfoDlg::SelectPage(int index)
{
    if (!m_Filled)
        return;
    // The old page is told before m_CurrentPage changes, because the lookup goes through that
    // index.
    if (cInfoObject* page = GetCurrentPageObject())
        page->Deactivate(*this);
    m_CurrentPage = index;
    if (m_PageList && m_PageList->GetCurSel() != index)
        m_PageList->SetCurSel(index);
    ActivateCurrent();
}

void cInfoDlg::ActivateCurrent()
{
    // An index outside the registry gives a null page, and the window then shows no object.
    cInfoObject* page = GetCurrentPageObject();
    if (page)
        page->Activate(*this);
    SetObject(page);
}

void cInfoDlg::Tick()
{
    // The timer keeps running while the window is not visible, but the game is not read then.
    if (!IsWindowVisible())
        return;
    if (auto* page = ObjectCast<cInfoObject>(GetObject()))
    {
        // A value the page reads that the game's data lacks is met ten times
        // a second: the designer is told the first time, and the page keeps
        // its last values.
        try
        {
            if (page->Update())
                SetObject(page);
            else if (GetGrid())
                GetGrid()->RefreshAll();
        }
        catch (const cException& error)
        {
            cDataErrors::PassOnOnce(error);
        }
    }
    ShowCursorOverWindow();
}

void cInfoDlg::ShowCursorOverWindow()
{
    POINT cursor{};
    RECT window{};
    GetWindowRect(&window);
    // The right and bottom edges lie outside: a window from 100 to 300 covers x 100 to 299.
    if (!GetCursorPos(&cursor) || cursor.x < window.left || cursor.x >= window.right || cursor.y < window.top ||
        cursor.y >= window.bottom)
        return;
    OnMouseMove();
}

void cInfoDlg::OnMouseMove()
{
    ShowCursorAtLeast(0);
    HideCursorBelow(2);
}

void cInfoDlg::OnPaint()
{
    FillPageList();
    CPropertyDialog::OnPaint();
}

void cInfoDlg::OnSize(UINT type, int width, int height)
{
    FillPageList();
    ApplyDialogLayout(*this, m_InfoRules);
    CPropertyDialog::OnSize(type, width, height);
    // Laid out again because the base handler ran in between; the rules get the last word on
    // positions.
    ApplyDialogLayout(*this, m_InfoRules);
    if (cInfoObject* page = GetCurrentPageObject())
        page->OnSize(*this, width, height);
}

BOOL cInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == kPageListId && code == CBN_SELCHANGE && m_PageList)
    {
        SelectPage(m_PageList->GetCurSel());
        return TRUE;
    }
    return CPropertyDialog::OnCommand(wParam, lParam);
}

void cInfoDlg::OnDestroy()
{
    // Ticks stop with the window itself, as the dialog object may live on after it.
    VisualTimerServer.RemoveCallbacks(&m_Refresher);
    CPropertyDialog::OnDestroy();
}
