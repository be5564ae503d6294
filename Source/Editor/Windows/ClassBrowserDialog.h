// CClassBrowserDialog: picks one class from the tree of classes derived from
// a root class. The rows of its grid show the root at outline level 1 and
// every derived class nested below its base, siblings sorted by display name
// (the class's name attribute when it has one, else its class name). OK, a
// double click or Enter on a class row chooses it.
#pragma once

#include "Platform/Framework/Dialog.h"
#include "Platform/Framework/GridControl.h"

class cClass;
class CGridCtrl;

class CClassBrowserDialog : public CDialog, private cGridEvents
{
public:
    static constexpr UINT kTemplateId = 2020;
    static constexpr int kGridId = 2030;
    static constexpr const char* kNoClassSelected = "No class selected";

    explicit CClassBrowserDialog(CWnd* parent = nullptr);

    void SetRootClass(cClass* root);
    // A root with no derived classes is chosen at once (IDOK) without a
    // window; no root gives IDCANCEL. Otherwise the dialog runs.
    int RunModal();
    cClass* GetChosenClass() const { return m_ChosenClass; }
    // Makes the row of that class current and scrolls it into view.
    void SelectClassRow(const cClass* metaclass);

    // The name a class is listed under.
    static CString GetDisplayName(const cClass* metaclass);
    // The one-column class tree below `root`, expanded at the root, in a grid.
    static void FillClassGrid(CGridCtrl& grid, cClass* root);
    // Makes the row of that class current and scrolls it into view.
    static void SelectClassRow(CGridCtrl& grid, const cClass* metaclass);
    // The class of the grid's current row; null off the class rows.
    static cClass* CurrentClass(const CGridCtrl& grid);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnPaint() override;
    void OnOK() override;

private:
    void OnDblClick() override;

    cClass* m_RootClass = nullptr;
    cClass* m_ChosenClass = nullptr;
    bool m_Filled = false;
    CGridCtrl* m_Grid = nullptr;
};
