// cVMLogInfo: the Info window's page "VM Log". While current it hides the
// grid and shows two lists below the page list: the upper one for the
// selected squad, the lower one for the selected unit. A list empties when
// the squad or unit it stands for changes, and on a double click. The page
// follows the selection by entity identifier and never dereferences what it
// tracks, so an entity deleted between ticks is harmless.
#pragma once

#include "Editor/Windows/InfoObject.h"
#include "Platform/Framework/DialogControls.h"

#include <cstdint>
#include <memory>

// A list box that a double click empties. It takes the click itself, as
// the mouse reports it: the lists do not notify the window of anything.
class cVMLogListBox : public CListBox
{
protected:
    void OnLButtonDblClk(UINT, POINT) override { ResetContent(); }
};

class cVMLogInfo : public cInfoObject
{
    DECLARE_CLASS(cVMLogInfo, cInfoObject);

public:
    static constexpr bool kCreatedByName = false;
    static constexpr const char* kPageName = "VM Log";
    static constexpr int kSquadListId = 10000;
    static constexpr int kUnitListId = 10001;
    // The lists leave the page list's strip at the top and a gap between them.
    static constexpr int kTopMargin = 25;
    static constexpr int kGap = 30;

    cVMLogInfo();
    ~cVMLogInfo() override;

    void Activate(cInfoDlg& window) override;
    void Deactivate(cInfoDlg& window) override;
    void OnSize(cInfoDlg& window, int width, int height) override;
    bool Update() override;

    // Null while the page is not current.
    cVMLogListBox* GetSquadList() const { return m_SquadList.get(); }
    cVMLogListBox* GetUnitList() const { return m_UnitList.get(); }

private:
    static constexpr uint32_t kNoEntity = UINT32_MAX;

    void Forget();
    // The tracked identifier becomes `id`; the list empties when it changed.
    static void Track(uint32_t& tracked, uint32_t id, cVMLogListBox* list);

    std::unique_ptr<cVMLogListBox> m_SquadList;
    std::unique_ptr<cVMLogListBox> m_UnitList;
    uint32_t m_SquadId = kNoEntity;
    uint32_t m_UnitId = kNoEntity;
};
