// cInfoDlg: the "Info" window, a property window with a list of info pages
// above its grid. It shows live information about the running game: the
// current page (cInfoObject) reads the game ten times a second while the
// window is shown and the grid shows its values. The page list is filled,
// with "Terrain" current, on the first paint (or resize) once the grid is
// there.
#pragma once

#include "Editor/Windows/LayoutRules.h"
#include "Editor/Windows/PropertyDialog.h"

#include <cstdint>

class CComboBox;
class cInfoObject;

class cInfoDlg : public CPropertyDialog
{
public:
    static constexpr UINT kTemplateId = 1089;
    static constexpr int kPageListId = 1088;
    static constexpr const char* kSection = "Info";
    // The visual timer server's 100 ms slot.
    static constexpr int kRefreshSlot = 17;

    explicit cInfoDlg(CWnd* parent = nullptr);
    ~cInfoDlg() override;

    // Starts (show) or stops (hide) the page updates, then shows or hides the window.
    virtual bool Show(bool show);
    // One refresher tick: the current page reads the game, the grid follows.
    void Tick();
    // Fills the page list once, when the grid is there.
    void FillPageList();
    // The page list's selection changed to `index`.
    void SelectPage(int index);

    // -1 until the page list is filled.
    int GetCurrentPage() const { return m_CurrentPage; }
    cInfoObject* GetCurrentPageObject() const;
    CComboBox* GetPageList() const { return m_PageList; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnPaint() override;
    void OnSize(UINT type, int width, int height) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    class cRefresher
    {
    public:
        explicit cRefresher(cInfoDlg& dialog) : m_Dialog(dialog) {}
        uint32_t Refresh(int slot);

    private:
        cInfoDlg& m_Dialog;
    };

    void OnMouseMove() override;
    void ShowCursorOverWindow();
    void ActivateCurrent();

    CComboBox* m_PageList = nullptr;
    cLayoutRules m_InfoRules;
    cRefresher m_Refresher;
    bool m_Filled = false;
    int m_CurrentPage = -1;
};
