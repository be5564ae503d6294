// WorldVMLogViewDlg: "World VM Log", a resizable window of the lines the
// world's script machine logs while the world's "VMLogEnabled" is on (the
// ScriptRunLog channel's lines), with a "Hide" button. The lines are
// collected as the channel prints them and appended once a second by the
// refresher on the visual timer server, which then fits the list's
// horizontal extent to the widest line.
#pragma once

#include "Editor/Windows/LayoutRules.h"
#include "Platform/Framework/Dialog.h"

#include <cstdint>
#include <mutex>
#include <vector>

class CLogListBox;

class WorldVMLogViewDlg : public CDialog
{
public:
    static constexpr UINT kTemplateId = 229;
    static constexpr int kListId = 1110;
    static constexpr int kHideId = 1111;
    // The visual timer server's once-a-second slot.
    static constexpr int kRefreshSlot = 16;

    WorldVMLogViewDlg();
    ~WorldVMLogViewDlg() override;

    // Makes the window (no parent), its layout and the refresher's callback.
    BOOL Create();
    // Fits the list's horizontal extent to its widest line.
    void FitHorizontalExtent();
    // Appends the lines collected since the last refresh and widens the
    // extent to the widest of them.
    void AppendCollectedLines();

    CLogListBox* GetList() const { return m_List; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    class cRefresher
    {
    public:
        explicit cRefresher(WorldVMLogViewDlg& dialog) : m_Dialog(dialog) {}
        uint32_t Refresh(int slot);

    private:
        WorldVMLogViewDlg& m_Dialog;
    };

    void RegisterRefresher();

    CLogListBox* m_List = nullptr;
    cRefresher m_Refresher;
    cLayoutRules m_LayoutRules;
    std::mutex m_CollectedMutex;
    std::vector<CString> m_Collected;
};
