#include "Editor/Windows/VMLogInfo.h"

#include "Common/Reflection/Class.h"
#include "Editor/Windows/InfoDlg.h"
#include "Editor/Windows/InfoGame.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Platform/Framework/GridCtrl.h"

IMPLEMENT_CLASS(cVMLogInfo);

namespace
{
constexpr DWORD kVMLogListStyle = WS_HSCROLL | WS_VSCROLL;

std::unique_ptr<cVMLogListBox> MakeVMLogList(cInfoDlg& window, int id)
{
    auto list = std::make_unique<cVMLogListBox>();
    const cDialogItemTemplate item{id, eDialogItem::eListBox, "", {}, kVMLogListStyle};
    if (!list->CreateItem(&window, item, RECT{0, 0, 0, 0}))
        return nullptr;
    return list;
}
} // namespace

cVMLogInfo::cVMLogInfo() { SetName(kPageName); }

cVMLogInfo::~cVMLogInfo() = default;

void cVMLogInfo::Activate(cInfoDlg& window)
{
    if (CWnd* grid = window.GetGridControl())
        grid->ShowWindow(SW_HIDE);
    m_SquadList = MakeVMLogList(window, kSquadListId);
    m_UnitList = MakeVMLogList(window, kUnitListId);
    RECT client;
    window.GetClientRect(&client);
    OnSize(window, client.right - client.left, client.bottom - client.top);
    Forget();
}

void cVMLogInfo::Deactivate(cInfoDlg& window)
{
    if (CWnd* grid = window.GetGridControl())
        grid->ShowWindow(SW_SHOW);
    m_SquadList.reset();
    m_UnitList.reset();
    Forget();
}

void cVMLogInfo::OnSize(cInfoDlg& window, int, int)
{
    RECT client;
    window.GetClientRect(&client);
    const int width = client.right - client.left;
    const int half = (client.bottom - client.top - kGap) / 2;
    if (m_SquadList)
        m_SquadList->MoveWindow(client.left, kTopMargin, width, half);
    if (m_UnitList)
        m_UnitList->MoveWindow(client.left, half + kGap, width, client.bottom - half - kGap);
}

bool cVMLogInfo::Update()
{
    const cWorldSelector* selector = GetInfoGame().GetSelector();
    cNamedObject* first = selector && selector->GetSelectionCount() > 0 ? selector->GetSelected(0) : nullptr;
    const cUnit* unit = nullptr;
    uint32_t squadId = kNoEntity;
    if (const cSquad* squad = ObjectCast<cSquad>(first))
    {
        squadId = squad->GetID();
        unit = GetInfoMember(*squad);
    }
    else if ((unit = ObjectCast<cUnit>(first)) != nullptr)
        squadId = unit->GetSquad() ? unit->GetSquad()->GetOwnedEntity().GetID() : kNoEntity;
    else
        return false;
    Track(m_SquadId, squadId, m_SquadList.get());
    Track(m_UnitId, unit ? unit->GetID() : kNoEntity, m_UnitList.get());
    return false;
}

void cVMLogInfo::Track(uint32_t& tracked, uint32_t id, cVMLogListBox* list)
{
    if (tracked == id)
        return;
    tracked = id;
    if (list)
        list->ResetContent();
}

void cVMLogInfo::Forget()
{
    m_SquadId = kNoEntity;
    m_UnitId = kNoEntity;
}
